// A length or number as the page's style sheet says it: the core's placement rules, worked out
// in this kind of number, come out as the CSS that the browser works out for the view it has,
// before the program runs (core/Placement.h).
#pragma once

#include <string>

namespace comp::web {

class CssLength {
public:
    // A plain number.
    explicit CssLength(double number);
    static CssLength Pixels(double pixels);
    // What CSS says as it stands: "100vw".
    static CssLength Of(std::string css);

    // The value of a property.
    std::string Value() const;

    friend CssLength operator+(const CssLength& a, const CssLength& b);
    friend CssLength operator-(const CssLength& a, const CssLength& b);
    friend CssLength operator/(const CssLength& a, const CssLength& b);
    friend CssLength Least(const CssLength& a, const CssLength& b);
    friend CssLength Greatest(const CssLength& a, const CssLength& b);
    friend CssLength HalfDown(const CssLength& n);

private:
    explicit CssLength(std::string css, bool zero = false);
    std::string css_;
    // Nothing is added by it, which keeps the rules short.
    bool zero_ = false;
};

} // namespace comp::web
