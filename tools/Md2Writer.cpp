// MD2 file images for the data kit.
#include "tools/Md2Writer.h"

#include "tools/KitFiles.h"

// Lays out an MD2 model as one byte image and saves such images to disk. The header needs every
// offset in advance, so the counts and offsets are worked out first and the sections are then
// written in exactly that order. MakeMd2Quad supplies a small model that can go straight into
// EncodeMd2.
std::vector<uint8_t> EncodeMd2(const Md2WriterModel& m) {
    md2::Header h;
    h.ident = 0x32504449;  // "IDP2"
    h.version = md2::kVersion;
    h.skinWidth = m.skinWidth;
    h.skinHeight = m.skinHeight;
    // The first frame speaks for all of them: a frame with another vertex count would not fit the
    // single frameSize that readers step by.
    const int32_t vertexCount = m.frames.empty() ? 0 : static_cast<int32_t>(m.frames[0].vertices.size());
    // With the format's 40-byte frame header and 4-byte vertices, a quad's frame takes 56 bytes.
    h.frameSize = static_cast<int32_t>(md2::kFrameHeaderSize + md2::kFrameVertexSize * static_cast<size_t>(vertexCount));
    h.numSkins = static_cast<int32_t>(m.skins.size());
    h.numVertices = vertexCount;
    h.numTexCoords = static_cast<int32_t>(m.texCoords.size());
    h.numTriangles = static_cast<int32_t>(m.triangles.size());
    h.numFrames = static_cast<int32_t>(m.frames.size());
    h.offsetSkins = static_cast<int32_t>(md2::kHeaderSize);
    // Each section starts where the one before it ends, so a change here needs the same change in
    // the write order below.
    h.offsetTexCoords = h.offsetSkins + h.numSkins * static_cast<int32_t>(md2::kSkinNameSize);
    h.offsetTriangles = h.offsetTexCoords + h.numTexCoords * static_cast<int32_t>(md2::kTexCoordSize);
    h.offsetFrames = h.offsetTriangles + h.numTriangles * static_cast<int32_t>(md2::kTriangleSize);
    h.offsetCommands = h.offsetFrames + h.numFrames * h.frameSize;
    h.offsetEnd = h.offsetCommands;

    std::vector<uint8_t> bytes;
    le::ByteSink out(bytes);
    md2::WriteHeader(out, h);
    for (const auto& s : m.skins) out.FixedString(s, md2::kSkinNameSize);
    for (const auto& t : m.texCoords) md2::WriteTexCoord(out, t);
    for (const auto& t : m.triangles) md2::WriteTriangle(out, t);
    for (const auto& f : m.frames) {
        md2::FrameHeader fh;
        for (int i = 0; i < 3; ++i) {
            fh.scale[i] = f.scale[i];
            fh.translate[i] = f.translate[i];
        }
        fh.name = f.name;
        md2::WriteFrameHeader(out, fh);
        for (const auto& v : f.vertices) md2::WriteFrameVertex(out, v);
    }
    return bytes;
}

Md2WriterModel MakeMd2Quad(const std::vector<std::string>& frameNames) {
    Md2WriterModel m;
    m.skins = {"skin.pcx"};
    // Texture coordinates are skin pixels, not fractions, so 64 is the far edge of the default
    // skin.
    m.texCoords = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
    md2::Triangle a, b;
    a.vertex[0] = 0; a.vertex[1] = 1; a.vertex[2] = 2;
    a.texCoord[0] = 0; a.texCoord[1] = 1; a.texCoord[2] = 2;
    // Both triangles share the edge between vertices 1 and 2 and wind the same way, so they face
    // the same side.
    b.vertex[0] = 2; b.vertex[1] = 1; b.vertex[2] = 3;
    b.texCoord[0] = 2; b.texCoord[1] = 1; b.texCoord[2] = 3;
    m.triangles = {a, b};
    for (size_t i = 0; i < frameNames.size(); ++i) {
        Md2WriterFrame f;
        f.name = frameNames[i];
        // With scale 1, the stored x of 10 lands at 12 in frame 2.
        f.translate[0] = static_cast<float>(i);
        f.vertices = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 0, 10, 0}, {10, 0, 10, 0}};
        m.frames.push_back(f);
    }
    return m;
}

bool SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return datakit::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}
