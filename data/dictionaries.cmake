# The two conversion dictionaries of Replace text (Simplified -> Traditional
# and Traditional -> Simplified Chinese), made at build time from OpenCC's
# data in the text dictionary layout and placed in ${TRALKIN_BIN_DIR}/Data
# with OpenCC's licence notice beside them. Nothing generated is committed.
# Included by data/CMakeLists.txt after the list of copied data files is made.

# This file and the generator's source are build rules, not data to deliver.
list(REMOVE_ITEM copied ${TRALKIN_BIN_DIR}/dictionaries.cmake
                        ${TRALKIN_BIN_DIR}/dictionaries/make_conversion_dictionary.cpp)

find_path(TRALKIN_OPENCC_DIR NAMES STCharacters.txt STCharacters.ocd2
          PATHS /usr/share /usr/local/share PATH_SUFFIXES opencc
          DOC "Folder of OpenCC's conversion dictionaries")
find_program(TRALKIN_OPENCC_DICT opencc_dict DOC "OpenCC's dictionary tool (ocd2 -> text)")

set(tralkin_opencc_text_dir ${CMAKE_CURRENT_BINARY_DIR}/opencc)

# The plain-text form of one OpenCC dictionary: the shipped .txt when there is
# one, else converted from .ocd2 by opencc_dict. Empty when neither is possible.
function(tralkin_opencc_text name out_var)
  if(EXISTS ${TRALKIN_OPENCC_DIR}/${name}.txt)
    set(${out_var} ${TRALKIN_OPENCC_DIR}/${name}.txt PARENT_SCOPE)
  elseif(EXISTS ${TRALKIN_OPENCC_DIR}/${name}.ocd2 AND TRALKIN_OPENCC_DICT)
    set(text ${tralkin_opencc_text_dir}/${name}.txt)
    add_custom_command(OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${tralkin_opencc_text_dir}
      COMMAND ${TRALKIN_OPENCC_DICT} -i ${TRALKIN_OPENCC_DIR}/${name}.ocd2 -o ${text} -f ocd2 -t text
      DEPENDS ${TRALKIN_OPENCC_DIR}/${name}.ocd2
      COMMENT "Converting OpenCC's ${name} to text"
      VERBATIM)
    set(${out_var} ${text} PARENT_SCOPE)
  else()
    set(${out_var} "" PARENT_SCOPE)
  endif()
endfunction()

set(tralkin_dictionaries_ok FALSE)
if(TRALKIN_OPENCC_DIR)
  tralkin_opencc_text(STCharacters st_characters)
  tralkin_opencc_text(STPhrases st_phrases)
  tralkin_opencc_text(TSCharacters ts_characters)
  tralkin_opencc_text(TSPhrases ts_phrases)
  if(st_characters AND st_phrases AND ts_characters AND ts_phrases)
    set(tralkin_dictionaries_ok TRUE)
  endif()
endif()

if(NOT tralkin_dictionaries_ok)
  message(STATUS "OpenCC's data not found (Debian: opencc, libopencc-data): "
                 "the conversion dictionaries are not generated")
else()
  add_executable(tralkin_make_conversion_dictionary
    ${CMAKE_CURRENT_SOURCE_DIR}/dictionaries/make_conversion_dictionary.cpp)
  # A build tool: kept out of the program folder.
  set_target_properties(tralkin_make_conversion_dictionary PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

  set(dictionary_dir ${TRALKIN_BIN_DIR}/Data)
  # Characters first, phrases after them: for an equal key the phrase list wins.
  foreach(pair "S2T.txt|${st_characters}|${st_phrases}" "T2S.txt|${ts_characters}|${ts_phrases}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 characters)
    list(GET pair 2 phrases)
    add_custom_command(OUTPUT ${dictionary_dir}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dictionary_dir}
      COMMAND tralkin_make_conversion_dictionary ${dictionary_dir}/${name} ${characters} ${phrases}
      DEPENDS tralkin_make_conversion_dictionary ${characters} ${phrases}
      COMMENT "Generating the conversion dictionary ${name}"
      VERBATIM)
    list(APPEND copied ${dictionary_dir}/${name})
  endforeach()

  # OpenCC's licence notice goes with its data.
  set(opencc_notice "")
  foreach(candidate /usr/share/doc/libopencc-data/copyright /usr/share/doc/opencc/copyright
                    ${TRALKIN_OPENCC_DIR}/LICENSE)
    if(NOT opencc_notice AND EXISTS ${candidate})
      set(opencc_notice ${candidate})
    endif()
  endforeach()
  set(notice_out ${dictionary_dir}/OpenCC-LICENSE.txt)
  if(opencc_notice)
    add_custom_command(OUTPUT ${notice_out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dictionary_dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${opencc_notice} ${notice_out}
      DEPENDS ${opencc_notice}
      VERBATIM)
  else()
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/OpenCC-LICENSE.txt
      "S2T.txt and T2S.txt are derived from the dictionaries of OpenCC (Open Chinese Convert),\n"
      "Copyright 2010-2022 BYVoid <byvoid.kcp@gmail.com>, licensed under the Apache License,\n"
      "Version 2.0: http://www.apache.org/licenses/LICENSE-2.0\n")
    add_custom_command(OUTPUT ${notice_out}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/OpenCC-LICENSE.txt ${notice_out}
      VERBATIM)
  endif()
  list(APPEND copied ${notice_out})
endif()
