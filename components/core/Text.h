// The layer's text type: 8-bit characters in the Windows-1252 code page.
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace comp {

// A 32-bit signed integer, as the demonstrations use it.
using Integer = std::int32_t;

namespace cp1252 {

// The Unicode code point of a Windows-1252 byte. The five bytes the code page leaves
// unassigned map to the C1 control of the same value, as Windows itself does.
constexpr char32_t Decode(unsigned char byte)
{
    constexpr char32_t high[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019,
        0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D,
        0x017E, 0x0178 };
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char32_t { byte };
}

// The Windows-1252 byte of a code point, or nothing when the code page cannot hold it.
constexpr std::optional<unsigned char> Encode(char32_t code)
{
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<unsigned char>(code);
    for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
        if (Decode(static_cast<unsigned char>(byte)) == code)
            return static_cast<unsigned char>(byte);
    }
    return std::nullopt;
}

// Reads one UTF-8 sequence at `pos`, advancing it; nothing for a malformed sequence.
constexpr std::optional<char32_t> NextUtf8(std::string_view utf8, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = lead < 0x80 ? 1
        : (lead >> 5) == 0x6         ? 2
        : (lead >> 4) == 0xE         ? 3
        : (lead >> 3) == 0x1E        ? 4
                                     : 0;
    if (length == 0 || pos + length > utf8.size())
        return std::nullopt;
    char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return std::nullopt;
        code = (code << 6) | (byte(pos + i) & 0x3Fu);
    }
    constexpr char32_t shortest[5] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return code;
}

// Whether every character of a UTF-8 text has a Windows-1252 byte.
constexpr bool Representable(std::string_view utf8)
{
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto code = NextUtf8(utf8, pos);
        if (!code || !Encode(*code))
            return false;
    }
    return true;
}

} // namespace cp1252

// A UTF-8 string literal checked at compile time: a character that Windows-1252 cannot hold
// makes the program ill-formed instead of turning into '?' at run time.
class Utf8Literal {
public:
    template <std::size_t N>
    consteval Utf8Literal(const char (&literal)[N])
        : utf8_(literal, N - 1)
    {
        if (!cp1252::Representable(utf8_))
            throw "text holds a character that Windows-1252 cannot represent";
    }
    constexpr std::string_view Utf8() const { return utf8_; }

private:
    std::string_view utf8_;
};

// Thrown when a UTF-8 text holds a character that Windows-1252 cannot represent.
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Text {
public:
    Text() = default;
    // A string literal in the UTF-8 source; throws EncodingError for a character the code page
    // lacks, which the tests that show every text of the program would catch.
    template <std::size_t N>
    Text(const char (&literal)[N]) // NOLINT(google-explicit-constructor): literals read as texts
        : Text(FromUtf8(std::string_view(
            literal, static_cast<std::size_t>(std::find(literal, literal + N, '\0') - literal))))
    {
    }
    // A literal checked when the program is compiled.
    Text(Utf8Literal literal); // NOLINT(google-explicit-constructor)

    static Text FromBytes(std::string bytes);
    // Throws EncodingError for malformed UTF-8 or a character the code page lacks.
    static Text FromUtf8(std::string_view utf8);
    // For outside input only (a file name): what the code page lacks becomes '?'.
    static Text FromUtf8Lossy(std::string_view utf8);

    const std::string& Bytes() const { return bytes_; }
    std::string ToUtf8() const;
    // For toolkits that take UTF-16: each line break (a CR, or CR LF) becomes `lineBreak`.
    std::u16string ToUtf16(std::u16string_view lineBreak) const;
    bool IsEmpty() const { return bytes_.empty(); }
    std::size_t Length() const { return bytes_.size(); }

    Text& operator+=(const Text& other);
    friend Text operator+(Text left, const Text& right) { return left += right; }
    friend bool operator==(const Text&, const Text&) = default;
    friend std::strong_ordering operator<=>(const Text&, const Text&) = default;

private:
    explicit Text(std::string bytes)
        : bytes_(std::move(bytes))
    {
    }
    std::string bytes_;
};

// The carriage return that separates the lines of a text.
inline constexpr char LineBreak = '\r';

// Decimal digits of a value, a leading '-' when it is negative, no grouping.
Text IntToStr(Integer value);

// Lower case of one Windows-1252 character, following Unicode's simple case mapping.
char LowerCaseCp1252(char c);

} // namespace comp
