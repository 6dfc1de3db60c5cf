#pragma once
// A HEIF file libheif has opened, for the roads that decode it (libheif's
// and the direct road): its bytes in memory, or the open file libheif reads
// the coded pictures from when it needs them (then they are in memory once,
// in libheif's copy, while they decode), and what the file's own boxes say
// of its primary picture, each read once when first asked.

#include <libheif/heif.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "error.h"
#include "heif_boxes.h"
#include "heif_decode_graph.h"
#include "heif_derived.h"
#include "heif_layout.h"
#include "heif_meta.h"
#include "heif_readers.h"

namespace imaging {

class InputFile;

struct ContextDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};

// A file libheif has read and its primary image.
struct HeifSourceParts {
    std::unique_ptr<heif_context, ContextDeleter> context;
    std::unique_ptr<heif_image_handle, HandleDeleter> handle;
    int bits = 8;
    bool alpha = false;
    // libheif stopped reading the file at an identity without data: what
    // it read is sound, but it did not go on to the pictures' metadata.
    bool datalessIdentities = false;
};

struct HeifSource : HeifSourceParts {
    HeifSource();
    HeifSource(const HeifSource&) = delete;
    HeifSource& operator=(const HeifSource&) = delete;
    // libheif's context goes before what it reads from.
    ~HeifSource();

    std::vector<unsigned char> data;
    std::unique_ptr<InputFile> file;
    std::unique_ptr<FileReader> reader;
    // The file's first bytes through its 'meta' box, when it is read from `file`.
    std::vector<unsigned char> head;
    std::unique_ptr<MemoryReader> memory;
    TileStop tiles;

    // What the boxes say, read once when first asked.
    bool metaTried = false, metaRead = false;
    MetaBoxes meta;
    bool itemRead = false;
    PrimaryItem item;
    bool layoutRead = false;
    Error layoutDeclines;
    HevcLayout layout;
    bool graphRead = false;
    DecodeGraph graph;
};

// The file the picture is read from failed (it changed since it was opened):
// what libheif decoded from it is not the picture.
Error ReadFailure(const HeifSource& source);

size_t FileSize(const HeifSource& source);

// The file's bytes from its start through its 'meta' box (all of them when
// they are in memory); false when there are none.
bool Head(const HeifSource& source, const unsigned char*& data, size_t& size);

// Reads the file's bytes wherever they are; a read past its end fails with
// `pastTheEnd` (the text of the error).
ReadItemBytes SourceBytes(const HeifSource& source, std::string pastTheEnd);

// Its 'meta' box, read once for every question of the picture's boxes;
// null when it cannot be read there.
const MetaBoxes* SourceMeta(HeifSource& source);

// What those boxes say of the primary picture; nothing when they cannot be
// read there.
const PrimaryItem& SourcePrimaryItem(HeifSource& source);

// The same boxes read for the direct road: why it does not take the picture.
const Error& SourceLayout(HeifSource& source);

// What decoding the primary picture takes; not read when the boxes cannot be.
const DecodeGraph& SourceGraph(HeifSource& source);

// Whether the pictures the primary one is derived from are sound.
DerivedItems SourceDerivedItems(const HeifSource& source);

} // namespace imaging
