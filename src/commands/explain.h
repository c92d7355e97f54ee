#pragma once
// What the user is told of a failure. A library's own text ("no objects
// found", "cannot tell in file", "basic_filebuf::underflow error ...") says
// nothing to a user: a failure that carries one is put under a Turkish
// sentence that says what is wrong with which file and what to do, and the
// library's text stays below it in the chain, for the error log. Failures
// that this program raises with a sentence of its own pass as they are.
#include <exception>
#include <string>

namespace korvelin::commands {

// What a job was doing when it failed, which says which file the failure is
// about.
enum class FailedWork {
  read_pdf,       // reading the text of the PDF
  load_model,     // reading the model folder
  run_model,      // classifying the text
  write_outputs,  // writing the outputs beside the PDF
  read_metadata,  // reading the metadata document
};

// Rethrows `failure` (the one being handled) with the sentence for `work`
// on `file` (a path as UTF-8: the PDF, the model folder, the output or the
// metadata document) nested over it, unless it speaks to the user already.
[[noreturn]] void rethrow_explained(const std::exception_ptr& failure, FailedWork work,
                                    const std::string& file);

}  // namespace korvelin::commands
