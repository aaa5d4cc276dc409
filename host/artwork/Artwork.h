// The emulator's own artwork: the faceplate, the key faces (up and down) and the logo, drawn at
// build time by DrawArtwork.cpp and embedded as PNG bytes, so that the program needs no files.
// The ids are those the key button table names; the faceplate is 179.
#pragma once

struct ArtworkImage {
    int id;
    int width;
    int height;
    const unsigned char* png;
    unsigned pngSize;
};

constexpr int FaceplateArtwork = 179;
constexpr int FaceplateWidth = 669;
constexpr int FaceplateHeight = 503;

// Null for an id that has no image.
const ArtworkImage* FindArtwork(int id);
