# PDF text in and out through MuPDF. Debian ships MuPDF as static archives
# only, so its third-party libraries are linked by hand.
find_library(KORVELIN_MUPDF_LIB mupdf REQUIRED)
find_library(KORVELIN_MUPDF_THIRD_LIB mupdf-third REQUIRED)
find_library(KORVELIN_HARFBUZZ_LIB harfbuzz REQUIRED)
korvelin_add_library(korvelin_pdf
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pdf_text.cpp
  DEPS korvelin_core korvelin_metadata)
target_link_libraries(korvelin_pdf PRIVATE
  ${KORVELIN_MUPDF_LIB} ${KORVELIN_MUPDF_THIRD_LIB}
  mujs gumbo openjp2 jbig2dec jpeg z freetype ${KORVELIN_HARFBUZZ_LIB} png16 brotlidec brotlicommon m)
