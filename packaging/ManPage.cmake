# Writes the manual page from its template, with the OPTIONS section made from `fruitplay --help`.
#   cmake -DFRUITPLAY=BINARY -DTEMPLATE=fruitplay.6.in -DOUTPUT=fruitplay.6 -DVERSION=V -DDATE=YYYY-MM-DD -P ManPage.cmake
# An option line of --help is two spaces, the option, an optional value name in capitals, two or
# more spaces and its text; deeper-indented lines below it continue the text.

foreach(var FRUITPLAY TEMPLATE OUTPUT VERSION DATE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManPage.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND "${FRUITPLAY}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FRUITPLAY} --help failed (${rc})")
endif()

# Text for roff: backslashes and the dashes of option names escaped, no line starting a request.
function(roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "--" "\\-\\-" text "${text}")
  string(REGEX REPLACE "(^|[ (])-([A-Za-z])" "\\1\\\\-\\2" text "${text}")
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(entries "")
set(current "")
# One entry per option: ".TP", the option in bold and its value name in italics, then the text.
macro(close_entry)
  if(NOT current STREQUAL "")
    roff_text(body "${body}")
    string(APPEND entries ".TP\n${current}\n${body}\n")
    set(current "")
  endif()
endmacro()

# Semicolons would split the list of lines: they travel as a placeholder.
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
foreach(line IN LISTS lines)
  if(line MATCHES "^  (-[-A-Za-z0-9]+)( [A-Z][A-Za-z0-9_]*)?( ( +)(.*))?$")
    close_entry()
    string(REPLACE "-" "\\-" name "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    set(body "${CMAKE_MATCH_5}")
    if(value STREQUAL "")
      set(current ".B ${name}")
    else()
      string(STRIP "${value}" value)
      set(current ".BI \"${name} \" ${value}")
    endif()
  elseif(NOT current STREQUAL "" AND line MATCHES "^    +(.*)$")
    string(APPEND body " ${CMAKE_MATCH_1}")
  else()
    close_entry()
  endif()
endforeach()
close_entry()

if(entries STREQUAL "")
  message(FATAL_ERROR "no options found in the output of ${FRUITPLAY} --help")
endif()
set(OPTIONS "${entries}")
string(REGEX REPLACE "\n$" "" OPTIONS "${OPTIONS}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
