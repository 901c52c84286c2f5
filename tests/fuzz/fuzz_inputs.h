// The entry functions of the fuzz targets. Each takes one input as libFuzzer hands it over and
// runs it through the program's own code; the libFuzzer wrappers (*_fuzz.cpp) only call them,
// so that a normal test program can replay the seed corpus and every crash input kept as a
// regression, in the normal and in the sanitizer build.
//
// The scene-file and dialog entries write files into the current directory (the scene file and
// "data.tga"); callers run them in a scratch directory. The scene-reader entry writes no file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sw::fuzz {

// The bytes as a scene file, loaded into a fresh session in video mode 0; then, with every
// object shown, a wireframe redraw, a shaded render, a save (which must read back to as many
// records), the DKB file and both triangle files. False when a property the program promises
// did not hold.
bool run_scene_file_input(const uint8_t* data, size_t size);

// The bytes as the console input of the dialogs: each kind's dialogs on a new object of that
// kind, the viewpoint's dialogs on a fresh session, then the creation menu until the input
// ends; the scene made is drawn, saved and read back. False when a property did not hold.
bool run_dialog_input(const uint8_t* data, size_t size);

// The bytes as a scene file read from memory by read_scene_file and apply_scene into a fresh
// viewpoint and empty lists, with no session: every record keeps the reader's promises (a valid
// kind, finite reals, a polygon holding as many vertices as its count, records of its own for a
// viewpoint and a Bezier patch), the lists hold what was read, and the scene written to memory
// reads back whole and, read and written again, gives the same text. False when a promise did
// not hold; a message on standard error says which.
bool run_scene_reader_input(const uint8_t* data, size_t size);

} // namespace sw::fuzz
