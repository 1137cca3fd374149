package com.frontline.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's own activity (from SDL2's source release) with
 * the game's native library. SDL creates the GLES 3 surface, forwards touch,
 * keys, gamepads and the app's lifecycle, and calls SDL_main in libmain.so.
 */
public class FrontlineActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }
}
