/*
 * Convert runs twice: a measuring pass that also rejects bad text, then a pass that fills a buffer
 * of exactly that length.
 */
#include "runtime/TextMarkup.h"

bool Utf8ToMarkup(const std::string& utf8, std::string& out)
{
    out.clear();
    const long length = text_markup::Convert(utf8.data(), utf8.size(), nullptr);
    if (length < 0) return false;
    out.resize(static_cast<size_t>(length));
    text_markup::Convert(utf8.data(), utf8.size(), out.data());
    return true;
}
