// The program's own scene file: one text record per object (the viewpoint, each surface, each
// light) holding every value it has, written at the save prompt and read back at start-up and
// from "dump.val".
//
// Reading is done in two steps so that a bad file changes nothing: read_scene_file parses the
// whole file into new objects, and only when it succeeded does apply_scene add them to the
// scene. Saving writes a temporary file beside the target and renames it over the target only
// when every write and the close succeeded.
#pragma once

#include "objects/scene_object.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sw::scenefile {

// Longest line the reader takes, in characters without the line end: the first line of a record
// and the lines of the torus, coil, squishy and polygon parts; every other line. A longer line is
// cut at its limit and the rest of it is discarded. Every line the writer produces fits.
inline constexpr size_t SHORT_LINE_LIMIT = 79;
inline constexpr size_t LONG_LINE_LIMIT = 254;

// Writes one record of the object. False when a write failed.
bool write_scene_object(const objects::SceneObject& obj, std::FILE* file);

// Writes a whole scene in the program's order: the viewpoint, every object from the tail of
// the object list to its head, every light from the tail of the light list to its head (the
// reverse of the order loading links them in, so a load and a save keep a file as it is). False
// when a write failed.
bool write_scene(std::FILE* file, const objects::SceneObject& viewpoint, const objects::SceneObject* objects,
                 const objects::SceneObject* lights);

struct SceneFileContents {
    enum class Status { Ok, BadKind };
    Status status = Status::Ok;
    int bad_kind = -1; // the kind line's number (or -1 when it did not parse), with BadKind
    // The records in file order, each a new object. A viewpoint record (kind 0) is an object
    // that carries the frame, colour and new ViewpointData to give the existing viewpoint.
    std::vector<std::unique_ptr<objects::SceneObject>> records;
};

// Reads every record of the file from its start. Nothing in the scene changes; `viewpoint` only
// supplies the values a viewpoint record keeps where its numbers do not parse. A record cut
// short by the end of the file is dropped with a one-line message. A kind line outside 0 to 13
// stops the reading: the result is BadKind with no records.
SceneFileContents read_scene_file(std::FILE* file, const objects::SceneObject& viewpoint);

// Adds what read_scene_file gave to the scene: a viewpoint record replaces the viewpoint's frame,
// colour and ViewpointData and prints "New focus: (%g %g %g), dist: %g\n"; every light and
// object goes to the head of its list in file order, and the last surface becomes current.
// The view is not rebuilt. A BadKind result adds nothing.
void apply_scene(SceneFileContents&& contents, objects::SceneObject& viewpoint, objects::SceneList& objects,
                 objects::SceneList& lights, objects::SceneObject*& current);

// read_scene_file, then apply_scene when the file is sound. A bad kind prints
// "Bad object type: %d\n", adds nothing and gives false; at start-up the caller then ends the
// program with status 1, during a session it goes on.
bool load_scene(std::FILE* file, objects::SceneObject& viewpoint, objects::SceneList& objects,
                objects::SceneList& lights, objects::SceneObject*& current);

enum class SaveStatus {
    Saved,
    CannotOpen,  // the file (or the temporary file beside it) could not be created: the prompt
                 // prints "Bad file name: '%s'\n" and asks again
    WriteFailed, // a write or the close failed; "Failed to write scene file: ..." was printed
                 // and the file that was there before is unchanged
};

// Saves the scene into the file of that name. A target that is a regular file (or does not
// exist yet) is replaced atomically through a temporary file beside it; any other target (a
// device, a pipe) is written in place.
SaveStatus save_scene(const std::string& name, const objects::SceneObject& viewpoint,
                      const objects::SceneObject* objects, const objects::SceneObject* lights);

} // namespace sw::scenefile
