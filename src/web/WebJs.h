// The web build's JavaScript side (src/web/WebLibrary.js), as C functions. Strings passed in
// are UTF-8; strings handed back are malloc'd and freed by the caller.
#pragma once

extern "C" {

// Web Audio (WebAudio.cpp)
int web_audio_open(int channels);
void web_audio_resume();
int web_audio_load(const char* path);
void web_audio_free(int handle);
int web_audio_play_music(int handle, int loop);
void web_audio_pause_music();
void web_audio_resume_music();
void web_audio_stop_music();
int web_audio_music_state();  // 0 none, 1 playing, 2 paused
void web_audio_set_volume(int music, double volume);
int web_audio_play_effect(int handle, int loop);
void web_audio_effects(int what);  // 0 pause, 1 resume, 2 stop

// IDBFS (WebStore.cpp): each ends in web_store_opened / web_store_persisted
void web_store_open(const char* dir);
void web_store_persist();
void web_store_read_only(const char* dir);

// The page (WebBackends.cpp, WebHost.cpp)
int web_open_url(const char* url);
char* web_query();  // location.search
// Fetches `url` into the file `path`; ends in web_fetched(tag, ok, status text).
void web_fetch(const char* url, const char* path, int tag);
// The viewport in CSS pixels and the device's pixel ratio.
void web_viewport(double* width, double* height, double* pixelRatio);
// window.vornix, and its two flags.
void web_install_api();
void web_api_flags(int ready, int done);
void web_log_line(const char* line);
// visibilitychange, pagehide and pageshow, reported to web_page_visible(visible).
void web_watch_lifecycle();
// Full screen and the portrait lock, where the browser allows them (in a tap's handler).
void web_fullscreen_portrait();
// An error the player must see, in the page (the page's status line, else an alert-free banner).
void web_show_error(const char* text);
}
