#include "host/artwork/Artwork.h"

// Written by the artwork program (ArtworkImages.cpp in the build tree).
extern const ArtworkImage ArtworkImages[];
extern const int ArtworkImageCount;

const ArtworkImage* FindArtwork(int id)
{
    for (int i = 0; i < ArtworkImageCount; ++i)
        if (ArtworkImages[i].id == id) return &ArtworkImages[i];
    return nullptr;
}
