# Takes the screenshots that the AppStream metadata shows, with the program itself through
# --headless --control, one run per picture on a fresh data directory and a fixed clock.
#   cmake -DFRUITPLAY=BINARY -DOUT=DIR [-DASSETS=DIR] -P Screenshots.cmake
# Each run checks that every command succeeded and that the expected scene is showing before
# its picture is taken.

foreach(var FRUITPLAY OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "Screenshots.cmake needs -D${var}=...")
  endif()
endforeach()

# The first-start dialog stays closed once "appUseTime_new" is set; the menu is up after 5 s.
set(to_menu "set appUseTime_new 1" "wait 5")
set(to_chooser ${to_menu} "tap 400 110" "wait 2")

set(menu_scene MenuSence)
set(menu_commands ${to_menu})
set(chooser_scene GateSence)
set(chooser_commands ${to_chooser})
# The first entry; a tap on the apple shows its name.
set(object-naming_scene Game662GameSence)
set(object-naming_commands ${to_chooser} "tap 90 200" "wait 3" "tap 175 240" "wait 0.6")
# The third entry opens on the first card.
set(fruit-cards_scene Game619GameSence)
set(fruit-cards_commands ${to_chooser} "tap 490 200" "wait 3")
# The fourth entry, level 6 (centred in the level list), two cards turned over.
set(memory-cards_scene GameSence583)
set(memory-cards_commands "set itemId_game583 6" ${to_chooser} "tap 690 200" "wait 3" "tap 400 190" "wait 3"
    "tap 352 230" "wait 0.5" "tap 544 140" "wait 0.3")

set(shots menu chooser object-naming fruit-cards memory-cards)

set(args --headless --control --clock 1767225600)
if(DEFINED ASSETS)
  list(APPEND args --assets "${ASSETS}")
endif()

file(MAKE_DIRECTORY "${OUT}")
foreach(shot IN LISTS shots)
  set(png "${OUT}/${shot}.png")
  set(data "${OUT}/.data-${shot}")
  file(REMOVE_RECURSE "${data}")
  file(REMOVE "${png}")
  string(JOIN "\n" script ${${shot}_commands} "scene" "shot ${png}" "quit")
  file(WRITE "${OUT}/.commands-${shot}" "${script}\n")
  execute_process(COMMAND "${FRUITPLAY}" ${args} --data "${data}"
    INPUT_FILE "${OUT}/.commands-${shot}" OUTPUT_VARIABLE replies ERROR_VARIABLE log RESULT_VARIABLE rc)
  file(REMOVE_RECURSE "${data}" "${OUT}/.commands-${shot}")
  if(NOT rc EQUAL 0 OR replies MATCHES "\"ok\":false")
    message(FATAL_ERROR "${shot}: the run failed (exit ${rc}):\n${replies}\n${log}")
  endif()
  if(NOT replies MATCHES "\"scene\":\"${${shot}_scene}\",\"transition\":false")
    message(FATAL_ERROR "${shot}: ${${shot}_scene} is not showing:\n${replies}")
  endif()
  if(NOT EXISTS "${png}")
    message(FATAL_ERROR "${shot}: no picture at ${png}")
  endif()
  message(STATUS "${png}")
endforeach()
