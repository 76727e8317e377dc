# The demo game's build rules, shared with the test that rebuilds them in a
# folder of its own.
#
#   korv_demo_files(<demo.s> [<maker target>])
#
# assembles the program into demo.bin in the current binary folder (target
# korv_demo) and, with the maker (make_demo.cpp), makes the game's files
# beside it (target korv_demo_game): DEMO.QOR only where none exists, and no
# clean deletes it.
function(korv_demo_files source)
  find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
  find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
  find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  set(bin ${dir}/demo.bin)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${M68K_AS} -m68000 -o demo.o ${source}
    COMMAND ${M68K_LD} -Ttext=0 -e 0 -o demo.elf demo.o
    COMMAND ${M68K_OBJCOPY} -O binary demo.elf ${bin}
    WORKING_DIRECTORY ${dir}
    DEPENDS ${source}
    COMMENT "Assembling the demo game's program")
  add_custom_target(korv_demo ALL DEPENDS ${bin})
  if(ARGC LESS 2)
    return()
  endif()
  set(maker ${ARGV1})
  # The program ROM, sound ROM and layout are remade with the program and the
  # maker.
  set(outputs DEMO.P1 DEMO.SND DEMO.LAY)
  list(TRANSFORM outputs PREPEND ${dir}/)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${maker}> ${dir} ${bin}
    DEPENDS ${maker} ${bin}
    COMMENT "Making the demo game's files")
  # The game file is the player's: the program rewrites it with the settings,
  # labels and meters of every run. No rule makes it, so no clean (--target
  # clean, --clean-first) deletes it: the maker runs at every build and
  # writes it only where none exists.
  add_custom_target(korv_demo_game ALL
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${maker}> ${dir}
    DEPENDS ${outputs}
    COMMENT "Writing the demo's game file where none exists")
endfunction()
