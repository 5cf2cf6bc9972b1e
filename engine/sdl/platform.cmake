# The platform half of the SDL backend: the window and main-loop app, the input pump, audio on
# SDL2_mixer, and the event feeders its tests use.
target_sources(ringfall_engine_sdl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SdlApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlAudio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlPlatformTesting.cpp
)
# The App interface, the frame limiter and the silent audio live in engine/app.
target_link_libraries(ringfall_engine_sdl PUBLIC ringfall_engine_app)
