#pragma once
// Comparing names the way a reader does: "Ärger Bande", "ärger bande", "ÄRGER BANDE" and
// the same letters written decomposed (A + combining diaeresis) or in full-width forms are
// one name. The key is the text's Unicode NFKC case fold (full case folding, so "Straße"
// and "STRASSE" meet; invisible format characters dropped), as ICU computes it.

#include <string>
#include <string_view>

namespace kelvaro::text {

// The caseless key of UTF-8 `text`, itself UTF-8. Equal keys mean the names collide.
// Ill-formed UTF-8 is read with replacement characters, so every input has a key.
std::string caseless_key(std::string_view text);

}  // namespace kelvaro::text
