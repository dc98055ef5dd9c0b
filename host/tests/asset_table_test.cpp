/*
 * Checks the path lookups of AssetTable, first on the files embedded in the program and then on
 * small tables made up for the test. A strict lookup, find, may come back empty, while findPage is
 * also given a start page to answer with when nothing else matches. The embedded files show that
 * page routes reach the start page and that two image prefixes lead to equal content. The
 * synthetic tables pin the order of the lookup steps and the content types.
 */
#include "app/asset_table.hpp"

#include <gtest/gtest.h>

#include "synthetic_table.hpp"

namespace kelvaro::app {
namespace {

AssetTable realTable() {
    return AssetTable(embeddedFiles());
}

TEST(AssetTable, RoutesFallBackToTheStartPage) {
    const AssetTable table = realTable();
    // The strict lookup supplies the reference entry. The fallbacks below must return this same
    // path and content, not merely some HTML page.
    const auto start = table.find("/index.html");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->contentType, "text/html; charset=utf-8");
    EXPECT_NE(start->bytes.find("<title>Kelvaro MMO</title>"), std::string::npos);
    EXPECT_NE(start->bytes.find("id=\"root\""), std::string::npos);

    // An empty request, a bare slash, unknown routes with and without a trailing slash, and a name
    // lacking its extension must all end at one page.
    for (const char* path : {"", "/", "/kingdom", "/kingdom/", "/game/map", "/index"}) {
        const auto found = table.findPage(path, "/index.html");
        ASSERT_TRUE(found) << path;
        EXPECT_EQ(found->path, "/index.html") << path;
        EXPECT_EQ(found->bytes, start->bytes) << path;
    }
}

TEST(AssetTable, ImagesUnderBothPrefixesAreTheSameStoredContent) {
    const AssetTable table = realTable();
    for (const char* name : {"unit-mage.jpg", "Kelvaro-Logo.png", "hero/vanguard-icon.png",
                             "mobs/rune_acolyte.png", "tiles/floor/floor11.png"}) {
        const auto images = table.find(std::string("/images/") + name);
        const auto assets = table.find(std::string("/assets/img/") + name);
        ASSERT_TRUE(images && assets) << name;
        // Rules out that both names were answered with the start page, which would make the
        // comparison of the bytes pass without any picture being found.
        EXPECT_NE(images->path, "/index.html") << name;
        EXPECT_EQ(images->bytes, assets->bytes) << name;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test: image/png gives 0, text/html gives npos.
        EXPECT_EQ(images->contentType.rfind("image/", 0), 0U) << images->contentType;
    }
    // Pictures that are drawn alike are stored once.
    EXPECT_EQ(table.find("/images/tiles/wall/floor3.png")->bytes,
              table.find("/images/tiles/floor/floor3.png")->bytes);
    EXPECT_LT(table.distinctContentCount(), table.pathCount());
    EXPECT_TRUE(table.find("/login-bg.jpg"));
}

// Each answer carries the content type of the found file's extension.
TEST(AssetTable, LookupTriesPathThenHtmlThenFolderIndexThenStartPage) {
    const SyntheticTable files(SyntheticTable::Files{{"/about.html", "about"},
                                                     {"/docs/index.html", "docs"},
                                                     {"/index.html", "start"},
                                                     {"/style.css", "css"},
                                                     {"/a/b.JPG", "jpeg"},
                                                     {"/assets/index-x.js", "js"},
                                                     {"/x.svg", "svg"},
                                                     {"/dir.v2/noextension", "bytes"}});
    const AssetTable table = files.table();
    struct Case {
        const char* request;
        const char* path;
        const char* body;
        const char* contentType;
    };
    const char* html = "text/html; charset=utf-8";
    // The exact path wins, so /style.css answers itself. /about has no entry and becomes
    // /about.html, /docs/ becomes /docs/index.html, and /nothing.png ends at the start page with
    // the HTML type, not an image type. The query ?v=2 plays no part in the match. In
    // /dir.v2/noextension the dot belongs to the folder, so the file counts as having no
    // extension.
    for (const Case& c :
         {Case{"/style.css", "/style.css", "css", "text/css; charset=utf-8"},
          Case{"/about", "/about.html", "about", html},
          Case{"/docs/", "/docs/index.html", "docs", html},
          Case{"/nothing.png", "/index.html", "start", html},
          Case{"/style.css?v=2", "/style.css", "css", "text/css; charset=utf-8"},
          Case{"/a/b.JPG", "/a/b.JPG", "jpeg", "image/jpeg"},
          Case{"/assets/index-x.js", "/assets/index-x.js", "js", "text/javascript; charset=utf-8"},
          Case{"/x.svg", "/x.svg", "svg", "image/svg+xml"},
          Case{"/dir.v2/noextension", "/dir.v2/noextension", "bytes",
               "application/octet-stream"}}) {
        const auto found = table.findPage(c.request, "/index.html");
        ASSERT_TRUE(found) << c.request;
        EXPECT_EQ(found->path, c.path) << c.request;
        EXPECT_EQ(found->bytes, c.body) << c.request;
        EXPECT_EQ(found->contentType, c.contentType) << c.request;
    }
    // Only the page lookup falls back: a missing file is not found.
    EXPECT_FALSE(table.find("/nothing.png"));

    // The fallback is itself a lookup: when the table lacks the start page, findPage comes back
    // empty too.
    const SyntheticTable noStart(SyntheticTable::Files{{"/style.css", "css"}});
    EXPECT_FALSE(noStart.table().findPage("/kingdom", "/index.html"));
}

}  // namespace
}  // namespace kelvaro::app
