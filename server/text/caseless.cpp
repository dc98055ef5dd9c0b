/*
 * Turns UTF-8 into ICU's UTF-16 string, folds and normalizes it in one pass, and writes the result
 * back as UTF-8; an ICU failure is thrown as a runtime_error.
 */
#include "text/caseless.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace kelvaro::text {

std::string caseless_key(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it must not be deleted.
    const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("Unicode case folding is unavailable: ") +
                                 u_errorName(status));
    }
    icu::UnicodeString folded =
        fold->normalize(icu::UnicodeString::fromUTF8(
                            icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                        status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("Unicode case folding failed: ") +
                                 u_errorName(status));
    }
    std::string key;
    folded.toUTF8String(key);
    return key;
}

}  // namespace kelvaro::text
