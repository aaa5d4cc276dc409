// The resource server's images and colours: the image rows, rendering, sharing and the colour
// scheme selection.
//
// Every change to a row is prepared under the resource lock alone (new arrays, new packed
// images) and put in place under the pixel mutex, which is what icon drawing holds while it
// copies an entry out. A source image is rendered before it is shared, so the equal entries that
// take it over take a packed image with it. When the scheme changes, entries that share a source
// bitmap also share the one image rendered from it. Known limits: sharing compares the new entry
// with every entry of every row, one byte comparison per candidate of the same byte sum; and an
// entry that becomes a copy of an equal image also takes that image's hot spot.
#include <cstdint>
#include <cstring>

#include "graphics/FrameBuffer.h"
#include "graphics/GraphicsServer.h"

namespace {

constexpr int MaxRowCount = INT16_MAX;

ImageRow* RowAt(int row) { return GraphicsResourceServer::Instance().ImageRowAt(row); }

bool ValidColumn(const ImageRow& row, int column) { return column >= 0 && column < row.entryCount && row.entries; }

int16_t ByteSum(const uint8_t* bytes, int count)
{
    uint16_t sum = 0;
    for (int i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
    return static_cast<int16_t>(sum);
}

// A packed image of bitmap's size, each value v becoming levelOf(v); null when the heap has no
// room.
template <class LevelOf>
PixelBufferRef Pack(const Bitmap& bitmap, LevelOf levelOf)
{
    PixelBufferRef packed = new PixelBuffer(bitmap.GetSize());
    if (!packed || !packed->HasPixels()) return PixelBufferRef();
    const uint8_t* values = bitmap.Bytes();
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t* out = packed->Row(y);
        std::memset(out, 0, static_cast<size_t>(packed->BytesPerRow()));
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint8_t level = static_cast<uint8_t>(levelOf(values[y * bitmap.Width() + x]) & 0x0F);
            out[x / 2] = static_cast<uint8_t>(out[x / 2] | (x % 2 == 0 ? level << 4 : level));
        }
    }
    return packed;
}

PixelBufferRef PackCodes(const Bitmap& bitmap)
{
    return Pack(bitmap, [](uint8_t code) { return LevelMap[code]; });
}

// The source's colour numbers through the selected scheme; numbers beyond the scheme give code 0.
PixelBufferRef Render(const Bitmap& source)
{
    const uint8_t* scheme = ColourSchemeTable[SelectedColourScheme()];
    return Pack(source, [scheme](uint8_t colour) { return LevelMap[colour < ColourNumberCount ? scheme[colour] : 0]; });
}

bool SameBitmap(const Bitmap& a, const Bitmap& b)
{
    if (a.GetSize() != b.GetSize() || !a.HasPixels() || !b.HasPixels()) return false;
    return std::memcmp(a.Bytes(), b.Bytes(), static_cast<size_t>(a.Width()) * a.Height()) == 0;
}

bool SamePacked(const PixelBuffer& a, const PixelBuffer& b)
{
    if (a.GetSize() != b.GetSize() || !a.HasPixels() || !b.HasPixels()) return false;
    return std::memcmp(a.Bytes(), b.Bytes(), static_cast<size_t>(a.TotalBytes())) == 0;
}

// Equal images of the same kind: two source images by their sources, two colour-code images by
// their packed pixels. A colour-code image never equals a source image, whatever their bytes.
bool EqualImages(const ImageEntry& a, const ImageEntry& b)
{
    if (a.byteSum != b.byteSum) return false;
    if (a.source && b.source) return SameBitmap(*a.source, *b.source);
    if (a.source || b.source) return false;
    return a.packed && b.packed && SamePacked(*a.packed, *b.packed);
}

void PutEntry(ImageRow& row, int column, const ImageEntry& entry)
{
    MutexGuard guard(GraphicsPixelMutex());
    *row.entries.At(column) = entry;
}

// Every other entry equal to the one at (rowIndex, column) becomes a copy of it.
void Share(int rowIndex, int column)
{
    const ImageEntry stored = RowAt(rowIndex)->Entry(column);
    for (int r = 0; r < ImageRowCount; ++r) {
        ImageRow& row = *RowAt(r);
        for (int c = 0; c < row.entryCount && row.entries; ++c) {
            if (r == rowIndex && c == column) continue;
            const ImageEntry& other = row.Entry(c);
            if (other.packed.Get() == stored.packed.Get() && other.source.Get() == stored.source.Get()) continue;
            if (EqualImages(stored, other)) PutEntry(row, c, stored);
        }
    }
}

// The entry before (rowIndex, column) in row order that holds source, or null.
const ImageEntry* EarlierWithSource(int rowIndex, int column, const Bitmap* source)
{
    for (int r = 0; r <= rowIndex; ++r) {
        const ImageRow& row = *RowAt(r);
        int end = r == rowIndex ? column : row.entryCount;
        for (int c = 0; c < end && row.entries; ++c) {
            if (row.Entry(c).source.Get() == source) return &row.Entry(c);
        }
    }
    return nullptr;
}

// Renders every source image in the selected scheme, once for each source bitmap. An image the
// heap has no room for keeps its old pixels.
void RenderAllSources()
{
    for (int r = 0; r < ImageRowCount; ++r) {
        ImageRow& row = *RowAt(r);
        for (int c = 0; c < row.entryCount && row.entries; ++c) {
            const ImageEntry& entry = row.Entry(c);
            if (!entry.source) continue;
            const ImageEntry* earlier = EarlierWithSource(r, c, entry.source.Get());
            PixelBufferRef packed = earlier != nullptr ? earlier->packed : Render(*entry.source);
            if (!packed) continue;
            MutexGuard guard(GraphicsPixelMutex());
            row.entries.At(c)->packed = packed;
        }
    }
}

// The checks every store makes; GraphicsDone when the store goes ahead.
int CheckStore(const ImageRow* row, int column)
{
    if (row == nullptr) return GraphicsBadRow;
    if (!ValidColumn(*row, column)) return GraphicsBadColumn;
    return GraphicsDone;
}

}  // namespace

int GraphicsReserveImages(int row, int entries, int aliases)
{
    MutexGuard guard(GraphicsResourceLock());
    ImageRow* r = RowAt(row);
    if (r == nullptr || entries > MaxRowCount || aliases > MaxRowCount) return GraphicsRefused;

    ImageEntryArrayRef newEntries = r->entries;
    int16_t entryCount = r->entryCount;
    if (entries > r->entryCount) {
        newEntries = NewCountedArray<ImageEntry>(entries);
        if (!newEntries) return GraphicsOutOfMemory;
        for (int c = 0; c < r->entryCount; ++c) *newEntries.At(c) = r->Entry(c);
        entryCount = static_cast<int16_t>(entries);
    }
    IntArrayRef newAliases = r->aliases;
    int16_t aliasCount = r->aliasCount;
    if (aliases > r->aliasCount) {
        newAliases = NewBuffer<int32_t>(aliases);
        if (!newAliases) return GraphicsOutOfMemory;
        for (int k = 0; k < aliases; ++k) *newAliases.At(k) = k < r->aliasCount ? *r->aliases.At(k) : -1;
        aliasCount = static_cast<int16_t>(aliases);
    }

    MutexGuard pixels(GraphicsPixelMutex());
    r->entries = newEntries;
    r->entryCount = entryCount;
    r->aliases = newAliases;
    r->aliasCount = aliasCount;
    return GraphicsDone;
}

int GraphicsStoreImage(int row, int column, const Bitmap& bitmap, Point hotSpot)
{
    MutexGuard guard(GraphicsResourceLock());
    ImageRow* r = RowAt(row);
    if (int result = CheckStore(r, column); result != GraphicsDone) return result;
    if (!bitmap.HasPixels()) return GraphicsDone;
    ImageEntry entry;
    entry.packed = PackCodes(bitmap);
    if (!entry.packed) return GraphicsOutOfMemory;
    entry.hotSpot = hotSpot;
    entry.byteSum = ByteSum(entry.packed->Bytes(), entry.packed->TotalBytes());
    PutEntry(*r, column, entry);
    Share(row, column);
    return GraphicsDone;
}

int GraphicsStoreSourceImage(int row, int column, const Bitmap& bitmap, Point hotSpot)
{
    MutexGuard guard(GraphicsResourceLock());
    ImageRow* r = RowAt(row);
    if (int result = CheckStore(r, column); result != GraphicsDone) return result;
    if (!bitmap.HasPixels()) return GraphicsDone;
    ImageEntry entry;
    entry.source = new Bitmap(bitmap.GetSize(), bitmap.Bytes());
    if (!entry.source) return GraphicsOutOfMemory;
    entry.packed = Render(*entry.source);
    if (!entry.packed) return GraphicsOutOfMemory;
    entry.hotSpot = hotSpot;
    entry.byteSum = ByteSum(bitmap.Bytes(), bitmap.Width() * bitmap.Height());
    PutEntry(*r, column, entry);
    Share(row, column);
    return GraphicsDone;
}

int GraphicsSetImageAlias(int row, int column, int id)
{
    MutexGuard guard(GraphicsResourceLock());
    ImageRow* r = RowAt(row);
    if (r == nullptr) return GraphicsAliasBadRow;
    if (!ValidColumn(*r, column)) return GraphicsAliasBadColumn;
    int k = id - IconAliasBase;
    if (id < IconAliasBase || k >= r->aliasCount || !r->aliases) return GraphicsAliasBadId;
    MutexGuard pixels(GraphicsPixelMutex());
    *r->aliases.At(k) = column;
    return GraphicsDone;
}

int GraphicsGetImageSize(int row, int column, Point& size)
{
    MutexGuard guard(GraphicsResourceLock());
    size = Point();
    const ImageRow* r = RowAt(row);
    if (r == nullptr) return GraphicsBadRow;
    if (!ValidColumn(*r, column) || !r->Entry(column).packed) return GraphicsNoImage;
    size = r->Entry(column).packed->GetSize();
    return GraphicsDone;
}

int GraphicsGetSourceImage(int row, int column, BitmapRef& out)
{
    MutexGuard guard(GraphicsResourceLock());
    out.Release();
    const ImageRow* r = RowAt(row);
    if (r == nullptr) return GraphicsBadRow;
    if (!ValidColumn(*r, column) || !r->Entry(column).source) return GraphicsNoImage;
    out = r->Entry(column).source;
    return GraphicsDone;
}

void GraphicsClearImageRow(int row)
{
    MutexGuard guard(GraphicsResourceLock());
    ImageRow* r = RowAt(row);
    if (r == nullptr) return;
    MutexGuard pixels(GraphicsPixelMutex());
    r->entryCount = 0;
    r->aliasCount = 0;
    r->entries.Release();
    r->aliases.Release();
}

void GraphicsSelectScheme(int scheme)
{
    MutexGuard guard(GraphicsResourceLock());
    if (scheme < 0 || scheme >= ColourSchemeCount || scheme == SelectedColourScheme()) return;
    SelectColourScheme(scheme);
    RenderAllSources();
}

void GraphicsRenderSourceImages()
{
    MutexGuard guard(GraphicsResourceLock());
    RenderAllSources();
}

void GraphicsSetLevel(int code, int grey)
{
    MutexGuard guard(GraphicsResourceLock());
    if (code < 0 || code >= ColourCodeCount) return;
    LevelMap[code] = static_cast<uint8_t>((grey & 0xFF) >> 4);
}

void GraphicsGetLevel(int code, int& r, int& g, int& b)
{
    MutexGuard guard(GraphicsResourceLock());
    r = g = b = code >= 0 && code < ColourCodeCount ? LevelMap[code] << 4 : 0;
}

void GraphicsGetSchemeColour(int colour, int& code)
{
    MutexGuard guard(GraphicsResourceLock());
    code = colour >= 0 && colour < ColourNumberCount ? ColourSchemeTable[SelectedColourScheme()][colour] : 0;
}
