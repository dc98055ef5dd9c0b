// Build-time tool: packs the interface's files into the host executable.
//
//   embed_assets OUTPUT_DIR DIR=PREFIX [DIR=PREFIX ...]
//
// Every regular file under DIR becomes the path PREFIX + its relative path. Each
// distinct content is Brotli-compressed once into OUTPUT_DIR/embedded_blob.bin;
// embedded_blob.S pulls that blob into the object file and embedded_table.cpp
// lists every path with the offset and sizes of its content. Outputs are only
// rewritten when they change, so an unchanged interface does not relink the host.
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void writeIfChanged(const fs::path& path, const std::string& content) {
    std::error_code ec;
    if (fs::exists(path, ec) && readFile(path) == content) {
        return;
    }
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + temp.string());
        }
    }
    fs::rename(temp, path);
}

std::string compress(const std::string& input) {
    size_t size = BrotliEncoderMaxCompressedSize(input.size());
    if (size == 0) {
        size = input.size() + 1024;
    }
    std::string output(size, '\0');
    if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                              input.size(), reinterpret_cast<const uint8_t*>(input.data()), &size,
                              reinterpret_cast<uint8_t*>(output.data())) == BROTLI_FALSE) {
        throw std::runtime_error("brotli compression failed");
    }
    output.resize(size);
    return output;
}

std::string cString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

struct Entry {
    std::string path;
    size_t offset;
    size_t size;
    size_t originalSize;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: embed_assets OUTPUT_DIR DIR=PREFIX [DIR=PREFIX ...]\n";
        return 2;
    }
    try {
        const fs::path outDir = argv[1];
        fs::create_directories(outDir);

        std::map<std::string, std::string> files;  // path -> content
        for (int i = 2; i < argc; ++i) {
            const std::string arg = argv[i];
            const auto eq = arg.find('=');
            if (eq == std::string::npos) {
                throw std::runtime_error("expected DIR=PREFIX, got " + arg);
            }
            const fs::path dir = arg.substr(0, eq);
            std::string prefix = arg.substr(eq + 1);
            if (prefix.empty() || prefix.back() != '/') {
                prefix += '/';
            }
            if (!fs::is_directory(dir)) {
                throw std::runtime_error("not a folder: " + dir.string());
            }
            for (const auto& item : fs::recursive_directory_iterator(dir)) {
                if (!item.is_regular_file()) {
                    continue;
                }
                const std::string relative = fs::relative(item.path(), dir).generic_string();
                const std::string path = prefix + relative;
                if (files.count(path) != 0) {
                    throw std::runtime_error("two files for the path " + path);
                }
                files[path] = readFile(item.path());
            }
        }
        if (files.count("/index.html") == 0) {
            throw std::runtime_error("no /index.html among the embedded files");
        }

        std::string blob;
        std::map<std::string, std::pair<size_t, size_t>> stored;  // content -> offset, size
        std::vector<Entry> entries;
        for (const auto& [path, content] : files) {
            auto found = stored.find(content);
            if (found == stored.end()) {
                const std::string packed = compress(content);
                found = stored.emplace(content, std::make_pair(blob.size(), packed.size())).first;
                blob += packed;
            }
            entries.push_back({path, found->second.first, found->second.second, content.size()});
        }

        const fs::path blobPath = fs::absolute(outDir / "embedded_blob.bin");
        writeIfChanged(blobPath, blob);

        std::ostringstream asmText;
        asmText << "    .section .rodata\n"
                << "    .global kelvaro_embedded_blob\n"
                << "    .global kelvaro_embedded_blob_end\n"
                << "    .balign 16\n"
                << "kelvaro_embedded_blob:\n"
                << "    .incbin " << cString(blobPath.generic_string()) << "\n"
                << "kelvaro_embedded_blob_end:\n"
                << "    .byte 0\n"
                << "    .section .note.GNU-stack,\"\",@progbits\n";
        writeIfChanged(outDir / "embedded_blob.S", asmText.str());

        std::ostringstream table;
        table << "// Generated by tools/embed_assets.cpp; do not edit.\n"
              << "#include \"app/embedded_files.hpp\"\n\n"
              << "extern \"C\" const unsigned char kelvaro_embedded_blob[];\n"
              << "extern \"C\" const unsigned char kelvaro_embedded_blob_end[];\n\n"
              << "namespace kelvaro::app {\nnamespace {\n"
              << "constexpr EmbeddedEntry kEntries[] = {\n";
        for (const Entry& e : entries) {
            table << "    {" << cString(e.path) << ", " << e.offset << "u, " << e.size << "u, "
                  << e.originalSize << "u},\n";
        }
        table << "};\n}  // namespace\n\n"
              << "EmbeddedFiles embeddedFiles() {\n"
              << "    return {std::span<const EmbeddedEntry>(kEntries),\n"
              << "            std::span<const unsigned char>(kelvaro_embedded_blob,\n"
              << "                                           kelvaro_embedded_blob_end)};\n"
              << "}\n\n}  // namespace kelvaro::app\n";
        writeIfChanged(outDir / "embedded_table.cpp", table.str());

        std::cout << "embedded " << entries.size() << " paths, " << stored.size()
                  << " distinct contents, " << blob.size() << " bytes compressed\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "embed_assets: " << e.what() << "\n";
        return 1;
    }
}
