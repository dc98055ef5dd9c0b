#include "app/inline_scripts.hpp"

#include <gtest/gtest.h>

#include "app/asset_table.hpp"
#include "app/embedded_files.hpp"

namespace kelvaro::app {
namespace {

// Hashes as a browser computes them for the policy (SHA-256 of the text, in base64).
const char* kAlert = "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='";
const char* kCall = "'sha256-+n2kn/eG6CUk/dUvuLVWktqz67pNwIvrqrg+7Bh+VUA='";

TEST(InlineScripts, OnlyScriptElementsWithoutASourceAreAdmittedEachByItsText) {
    EXPECT_EQ(inlineScriptSources("<head><script>alert(1)</script><script src=\"/a.js\">"
                                  "</script><scripts>alert(1)</scripts><script type=\"x\">\n"
                                  "  x();\n</script></head>"),
              (std::vector<std::string>{kAlert, kCall}));
    EXPECT_TRUE(inlineScriptSources("<p>no script</p>").empty());
    // An element left open admits nothing.
    EXPECT_TRUE(inlineScriptSources("<script>alert(1)").empty());
}

TEST(InlineScripts, TheStartPageCarriesTheFirstScreensScript) {
    const auto page = AssetTable(embeddedFiles()).find("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(inlineScriptSources(page->bytes).size(), 1U);
}

}  // namespace
}  // namespace kelvaro::app
