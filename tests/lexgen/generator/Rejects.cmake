# The descriptions docs/lexgen.md says RE/flex rejects (run in script mode):
# `reflex --flex` must fail on each; lexgen must accept those it lists as
# its own extensions and reject the others.
#   REFLEX  the reflex program
#   LEXGEN  the lexgen program
#   WORK    a scratch folder
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${WORK}")
# Each entry: "lexgen status|description" with "\n" for a newline, "\t" a tab.
set(cases
  # lexgen's own extensions
  "0|%option case-insensitive\\n%%\\n[^a]\\t{}\\n"
  "0|%%\\n\\b\\t{}\\n"
  "0|%%\\n(?x:a b)\\t{}\\n"
  "0|%%\\n[\\xc3\\xa9]+\\t{}\\n"
  # rejected by both
  "1|%%\\n\"\\\\\"\\t{}\\n"
  "1|%%\\nx/$\\t{}\\n"
  "1|%%\\n(a|)b\\t{}\\n"
  "1|%%\\n(?#a b)x\\t{}\\n"
  "1|%%\\n\\u{100}\\t{}\\n"
  "1|%option unknown-word\\n%%\\na\\t{}\\n")
set(i 0)
foreach(c IN LISTS cases)
  math(EXPR i "${i} + 1")
  string(FIND "${c}" "|" bar)
  string(SUBSTRING "${c}" 0 ${bar} want)
  math(EXPR from "${bar} + 1")
  string(SUBSTRING "${c}" ${from} -1 text)
  string(REPLACE "\\n" "\n" text "${text}")
  string(REPLACE "\\t" "\t" text "${text}")
  string(REPLACE "\\xc3\\xa9" "é" text "${text}")
  set(lex "${WORK}/case${i}.lex")
  file(WRITE "${lex}" "${text}")
  execute_process(COMMAND "${REFLEX}" --flex "--outfile=${WORK}/case${i}.reflex.cpp" "${lex}"
    RESULT_VARIABLE reflex_status OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND "${LEXGEN}" -o "${WORK}/case${i}.lexgen.cpp" "${lex}"
    RESULT_VARIABLE lexgen_status OUTPUT_QUIET ERROR_QUIET)
  if(reflex_status EQUAL 0)
    message(SEND_ERROR "reflex accepts case ${i}:\n${text}")
  endif()
  if(NOT lexgen_status STREQUAL want)
    message(SEND_ERROR "lexgen exits with ${lexgen_status}, not ${want}, on case ${i}:\n${text}")
  endif()
endforeach()
