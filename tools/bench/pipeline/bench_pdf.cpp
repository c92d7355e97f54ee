// Writes the generated contract of the pipeline benchmark as a PDF, for
// measuring the built program by hand: korvelin_bench_pdf PAGES OUT.pdf
// (1500 pages hold about 7 MB of text).
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "bench_document.h"
#include "pdf/text_out.h"
#include "text/utf8.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: korvelin_bench_pdf PAGES OUT.pdf\n";
    return 2;
  }
  try {
    const long pages = std::stol(argv[1]);
    const std::u32string text = korvelin::bench::document_text(pages);
    korvelin::pdf::create_text_pdf(argv[2], text, std::nullopt);
    std::cout << pages << " pages, " << korvelin::text::encode_utf8(text).size()
              << " bytes of text\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
