# The OCR seam over the system's Tesseract (scripts/bootstrap installs it).
if(NOT WIN32)
  korvelin_add_test(korvelin_ocr_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ocr_test.cpp
    DEPS korvelin_ocr)
endif()
