// The `.x` count screen: every readable form of a valid file passes (also
// with large numbers that are not counts), and a file whose counts claim
// more than it holds is refused before the importer sizes arrays by them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/D3DXMesh.h"
#include "platform/D3DXMeshFileCompress.h"
#include "platform/RecordingDevice.h"
#include "platform/XFileScreen.h"
#include "tests/support/TempFolder.h"
#include "tools/XFileWriter.h"

namespace {

bool Fits(const std::string& file) {
    return XFileCountsFit(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

std::string Text(const std::string& body) { return "xof 0303txt 0032\n" + body; }

// Binary tokens.
void U16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
}
void U32(std::string& out, uint32_t v) {
    U16(out, v & 0xFFFF);
    U16(out, v >> 16);
}
std::string Name(const std::string& name) {
    std::string t;
    U16(t, 1);
    U32(t, uint32_t(name.size()));
    return t + name;
}
std::string IntList(const std::vector<uint32_t>& values, uint32_t stated) {
    std::string t;
    U16(t, 6);
    U32(t, stated);
    for (uint32_t v : values) U32(t, v);
    return t;
}
std::string Open() { return std::string("\x0a\x00", 2); }
std::string Close() { return std::string("\x0b\x00", 2); }

// A binary mesh object whose vertex count is `count` and which holds
// `values` numbers in one list stating `stated` of them.
std::string BinaryMesh(uint32_t count, size_t values, uint32_t stated) {
    std::vector<uint32_t> list(values, 0);
    list[0] = count;
    return "xof 0303bin 0032" + Name("Mesh") + Open() + IntList(list, stated) + Close();
}

// A file with an animation, skin weights and declared vertex data: key times
// and raw vertex words are large numbers that are not counts.
const char kAnimatedText[] =
    "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
    "  DeclData { 1; 2;0;3;0;; 3; 1065353216, 3212836864, 1065353216; }\n"
    "  SkinWeights { \"Bone01\"; 2; 0, 1; 0.5, 0.5; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
    "  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }\n"
    "AnimTicksPerSecond { 4800; }\n"
    "AnimationSet run { Animation { { m }\n"
    "  AnimationKey { 2; 2; 0; 3; 0,0,0;;, 96000; 3; 1,0,0;;; } } }\n";

}  // namespace

TEST(XFileScreen, EveryFormOfAValidFilePasses) {
    const std::string text = FormatXFileText(MakeXGrid(3, "skin.bmp"));
    const std::string binary = FormatXFileBinary(MakeXGrid(3, "skin.bmp"));
    const std::vector<uint8_t> tzip = CompressXFile(text), bzip = CompressXFile(binary);
    for (const std::string& file : {text, binary, std::string(tzip.begin(), tzip.end()),
                                    std::string(bzip.begin(), bzip.end()), Text(kAnimatedText),
                                    Text("template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; }\n"),
                                    Text("# comment 999999999\n// comment -1\nMesh { 0;; 0;; }")})
        EXPECT_TRUE(Fits(file)) << file.substr(0, 40);
}

TEST(XFileScreen, CountsBeyondTheNumbersHeldAreRefused) {
    const std::string refused[] = {
        Text("Mesh m { 999999999; 0;0;0;; 1; 3;0,0,0;; }"),
        Text("Mesh m { -1; 0;0;0;; }"),
        Text("Mesh m { 1; 0;0;0;; 400000000; 3;0,0,0;; }"),
        Text("Mesh m { 1; 0;0;0;; 1; 300000000;0,0,0;; }"),
        Text("Mesh m { 1; 0;0;0;; 1; 3;0,0,0;; MeshNormals { 500000000; 0;0;1;; 1; 3;0,0,0;; } }"),
        Text("Mesh m { 1; 0;0;0;; 1; 3;0,0,0;; MeshTextureCoords { 700000000; 0;0;; } }"),
        Text("Mesh m { 1; 0;0;0;; 1; 3;0,0,0;; MeshVertexColors { 700000000; 0;1;1;1;1;; } }"),
        Text("Mesh m { 1; 0;0;0;; 1; 3;0,0,0;; MeshMaterialList { 1; 900000000; 0;; } }"),
        Text("Mesh m { 1; 0;0;0;; 1; 3;0,0,0;; SkinWeights { \"b\"; 800000000; 0; 1; } }"),
        Text("Animation { AnimationKey { 0; 600000000; 0; 4; 1,0,0,0;;; } }"),
        Text("Mesh m { 1; 0;0;0;; 1; 3;0,0,0;; VertexDuplicationIndices { 900000000; 1; 0; } }"),
        BinaryMesh(178956971, 8, 8),
        BinaryMesh(1, 8, 0x40000000),  // a list stating more numbers than follow
        "xof 0303bin 0032" + Name("Mesh") + std::string("\x01\x00\xff\xff\xff\x7f", 6),
        "xof 0303bin 0016" + Name("Mesh") + Open() + Close(),
        "xof 0303zzz 0032 Mesh {}",
        "not an x file",
    };
    for (const std::string& file : refused) EXPECT_FALSE(Fits(file)) << file.substr(0, 60);
}

TEST(XFileScreen, CompressedFileUnpackingPastTheCapIsRefused) {
    // Thousands of tiny blocks, each of which the importer sets aside a full
    // block of memory for.
    std::string file = "xof 0303tzip0032";
    U32(file, 16);
    for (int i = 0; i < 4000; ++i) {
        U16(file, 0);
        U16(file, 4);
        file += std::string("CK\x03\x00", 4);  // an empty final deflate block
    }
    EXPECT_FALSE(Fits(file));
    // The same packing of a valid body passes when its blocks are few.
    const std::vector<uint8_t> tzip = CompressXFile(Text("Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"));
    EXPECT_TRUE(Fits(std::string(tzip.begin(), tzip.end())));
}

TEST(XFileScreen, HostileCountsNeverReachTheImporter) {
    RecordingDevice* device = new RecordingDevice();
    TempFolder dir;
    for (const std::string& file : {Text("Mesh m { 178956971; 0;0;0;; 1; 3;0,0,0;; }"), BinaryMesh(178956971, 8, 8)}) {
        ID3DXMesh* mesh = nullptr;
        EXPECT_EQ(D3DXLoadMeshFromX(dir.Write("hostile.x", file).c_str(), D3DXMESH_MANAGED, device, nullptr,
                                    nullptr, nullptr, &mesh),
                  D3DXERR_INVALIDDATA);
        EXPECT_EQ(mesh, nullptr);
    }
    device->Release();
}
