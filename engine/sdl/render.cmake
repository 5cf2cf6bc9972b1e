# The rendering half of the SDL backend: the SDL_Renderer implementation of engine::Renderer
# (window or offscreen), pictures through SDL2_image and text through SDL2_ttf.
target_sources(ringfall_engine_sdl PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SdlRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlRendererBareLoop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SdlText.cpp
)
