// The system's text conversions are made in two calls: one that measures the result, one
// that writes it into room of that size.
#pragma once

#include <cstddef>

// convert(pOut, nOut) is one such call (nullptr and 0 measure); rOut holds the result. False
// when a call fails or the two disagree.
template <typename Text, typename Convert> bool AfxConvertMeasured(Text& rOut, Convert convert) {
    const int nOut = convert(nullptr, 0);
    if (nOut <= 0)
        return false;
    rOut.resize(static_cast<std::size_t>(nOut));
    return convert(rOut.data(), nOut) == nOut;
}
