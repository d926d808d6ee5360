# korimbo-cli's completions for bash, zsh and fish, where each shell looks for
# them under the installation prefix. zsh finds site-functions under
# /usr/local; a distribution's package names its own folder (Debian's is
# /usr/share/zsh/vendor-completions).
set(KORIMBO_BASH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/bash-completion/completions"
    CACHE STRING "Where bash-completion looks for completions")
set(KORIMBO_ZSH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/zsh/site-functions"
    CACHE STRING "Where zsh looks for completion functions")
set(KORIMBO_FISH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d"
    CACHE STRING "Where fish looks for completions of installed programs")

set(dir ${CMAKE_CURRENT_LIST_DIR})
install(FILES ${dir}/korimbo-cli.bash DESTINATION ${KORIMBO_BASH_COMPLETION_DIR} RENAME korimbo-cli)
install(FILES ${dir}/_korimbo-cli DESTINATION ${KORIMBO_ZSH_COMPLETION_DIR})
install(FILES ${dir}/korimbo-cli.fish DESTINATION ${KORIMBO_FISH_COMPLETION_DIR})
