# The OCR seam: Tesseract's C API, loaded at run time (never linked).
korvelin_add_library(korvelin_ocr
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ocr_tesseract.cpp
  DEPS korvelin_core korvelin_process)

# The packaged layout ships the OCR language data in share/korvelin/tessdata,
# where the program looks first: Turkish, and English for the Latin words
# beside it, taken from the build machine's tesseract-ocr packages.
if(NOT WIN32)
  foreach(language tur eng)
    find_file(KORVELIN_TESSDATA_${language} ${language}.traineddata
      PATHS /usr/share/tesseract-ocr/5/tessdata /usr/share/tesseract-ocr/4.00/tessdata
      NO_DEFAULT_PATH)
    if(KORVELIN_TESSDATA_${language})
      install(FILES ${KORVELIN_TESSDATA_${language}} DESTINATION share/korvelin/tessdata)
    endif()
  endforeach()
endif()
