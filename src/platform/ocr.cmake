# The OCR seam: Tesseract's C API, loaded at run time (never linked).
korvelin_add_library(korvelin_ocr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ocr_tesseract.cpp
  DEPS korvelin_core korvelin_process)
