korvelin_add_test(pdf_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pdf_text_test.cpp
  DEPS korvelin_pdf)
