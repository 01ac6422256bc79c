/*
 * Converts between UTF-8, UTF-16 and the single Windows-1252 bytes that a Text stores. All UTF-8
 * input passes through one Encode helper, whose callback decides whether an unrepresentable
 * character throws or becomes '?'. Output decodes byte by byte.
 */
#include "core/Text.h"

#include <charconv>

namespace comp {

namespace {

template <class OnUnrepresentable>
std::string Encode(std::string_view utf8, OnUnrepresentable onUnrepresentable)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const auto code = cp1252::NextUtf8(utf8, pos);
        // NextUtf8 leaves `pos` alone when it fails, so the loop below must step over the bad byte
        // itself; reading resumes at the next one.
        if (!code) {
            onUnrepresentable(utf8.substr(start, 1));
            bytes += '?';
            ++pos;
            continue;
        }
        if (const auto byte = cp1252::Encode(*code)) {
            bytes += static_cast<char>(*byte);
        } else {
            // `pos` is already past the sequence here, so this passes on the whole character.
            onUnrepresentable(utf8.substr(start, pos - start));
            bytes += '?';
        }
    }
    return bytes;
}

} // namespace

// The callback does nothing because Utf8Literal has already checked every character at compile
// time.
Text::Text(Utf8Literal literal)
    : bytes_(Encode(literal.Utf8(), [](std::string_view) {}))
{
}

Text Text::FromBytes(std::string bytes)
{
    return Text(std::move(bytes));
}

Text Text::FromUtf8(std::string_view utf8)
{
    // Throwing from the callback abandons the conversion, so no '?' reaches a Text by this path.
    return Text(Encode(utf8, [&](std::string_view character) {
        throw EncodingError("Das Zeichen \"" + std::string(character)
            + "\" gibt es in Windows-1252 nicht (in \"" + std::string(utf8) + "\")");
    }));
}

Text Text::FromUtf8Lossy(std::string_view utf8)
{
    return Text(Encode(utf8, [](std::string_view) {}));
}

std::string Text::ToUtf8() const
{
    std::string utf8;
    utf8.reserve(bytes_.size());
    for (const char c : bytes_) {
        const char32_t code = cp1252::Decode(static_cast<unsigned char>(c));
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Three bytes are enough, as no code point of the page exceeds 0xFFFF. Byte 0x80
            // decodes to 0x20AC and is written as E2 82 AC.
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

std::u16string Text::ToUtf16(std::u16string_view lineBreak) const
{
    std::u16string utf16;
    utf16.reserve(bytes_.size());
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (bytes_[i] == LineBreak) {
            utf16 += lineBreak;
            // Skips the LF of a CR LF so that the pair gives one break; an LF on its own is copied
            // as a character.
            if (i + 1 < bytes_.size() && bytes_[i + 1] == '\n')
                ++i;
            continue;
        }
        // Every code point of Windows-1252 lies in the Basic Multilingual Plane.
        utf16 += static_cast<char16_t>(cp1252::Decode(static_cast<unsigned char>(bytes_[i])));
    }
    return utf16;
}

Text& Text::operator+=(const Text& other)
{
    bytes_ += other.bytes_;
    return *this;
}

Text IntToStr(Integer value)
{
    // The longest value, "-2147483648", takes 11 characters, so to_chars cannot run out of room.
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    return Text::FromBytes(std::string(digits, result.ptr));
}

char LowerCaseCp1252(char c)
{
    // Plain char may be signed, which would make the comparisons with 0xC0 and above fail.
    const auto byte = static_cast<unsigned char>(c);
    unsigned char lower = byte;
    // 0xD7 is the multiplication sign and has no lower case; the range stops before 0xDF, ß, which
    // is lower case already.
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        lower = static_cast<unsigned char>(byte + 0x20);
    else if (byte == 0x8A || byte == 0x8C || byte == 0x8E) // Š Œ Ž
        lower = static_cast<unsigned char>(byte + 0x10);
    else if (byte == 0x9F) // Ÿ
        lower = 0xFF;
    return static_cast<char>(lower);
}

} // namespace comp
