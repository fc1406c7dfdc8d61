// MD2 decoding with bounds checks on every field taken from the file.
#include "resources/CMd2Reader.h"

#include <vector>

#include "core/Log.h"
#include "resources/Md2Format.h"
#include "resources/ModelFile.h"

namespace {

// True when count records of recordSize bytes starting at offset lie inside
// a file of size bytes.
bool Fits(int64_t offset, int64_t count, int64_t recordSize, size_t size) {
    // A negative offset or count would make the sum below smaller and let a bad range pass.
    if (offset < 0 || count < 0) return false;
    // The sum is done in 64 bits, so 32-bit values from the file cannot overflow it. Ten records
    // of 12 bytes at offset 68 end at 188, which fits a file of 188 bytes or more.
    return offset + count * recordSize <= static_cast<int64_t>(size);
}

// Tests everything the later steps depend on before any array is sized. Each refusal uses the
// comma operator: the reason goes into why, and the value returned is false.
bool CheckHeader(const md2::Header& h, size_t size, std::string& why) {
    if (h.version != md2::kVersion) return why = "version", false;
    if (h.numFrames < 1) return why = "no frames", false;
    if (h.numVertices < 1 || h.numVertices > 65536) return why = "bad vertex count", false;
    if (h.numTriangles < 0 || h.numTexCoords < 0 || h.numSkins < 0) return why = "negative count", false;
    if (h.numTriangles > CMd2Reader::kMaxTriangles) return why = "too many triangles", false;
    // ReadTexCoords divides by both sizes, so zero has to be refused here.
    if (h.skinWidth <= 0 || h.skinHeight <= 0) return why = "bad skin size", false;
    // The smallest size that holds the frame header and all vertices. A larger frameSize is
    // accepted, and ReadFrames then skips the extra bytes.
    const int64_t minFrame = md2::kFrameHeaderSize + int64_t{h.numVertices} * md2::kFrameVertexSize;
    if (h.frameSize < minFrame) return why = "frame size too small", false;
    if (!Fits(h.offsetSkins, h.numSkins, md2::kSkinNameSize, size)) return why = "skins outside file", false;
    if (!Fits(h.offsetTexCoords, h.numTexCoords, md2::kTexCoordSize, size))
        return why = "texture coordinates outside file", false;
    if (!Fits(h.offsetTriangles, h.numTriangles, md2::kTriangleSize, size))
        return why = "triangles outside file", false;
    if (!Fits(h.offsetFrames, h.numFrames, h.frameSize, size)) return why = "frames outside file", false;
    return true;
}

bool ReadTexCoords(le::ByteCursor& in, const md2::Header& h, Md2Model& m) {
    in.Seek(static_cast<uint64_t>(h.offsetTexCoords));
    m.texCoords.resize(static_cast<size_t>(h.numTexCoords) * 2);
    for (int i = 0; i < h.numTexCoords; ++i) {
        md2::TexCoord t;
        if (!md2::ReadTexCoord(in, t)) return false;
        // The file holds texel positions and the model keeps fractions of the skin size: s = 64 on
        // a skin 256 wide becomes 0.25.
        m.texCoords[static_cast<size_t>(i) * 2] = static_cast<float>(t.s) / static_cast<float>(h.skinWidth);
        m.texCoords[static_cast<size_t>(i) * 2 + 1] = static_cast<float>(t.t) / static_cast<float>(h.skinHeight);
    }
    return true;
}

bool ReadTriangles(le::ByteCursor& in, const md2::Header& h, Md2Model& m, std::string& why) {
    in.Seek(static_cast<uint64_t>(h.offsetTriangles));
    // Six values a triangle, three vertex indices followed by three texture coordinate indices.
    // Triangle 2 has its vertices at 12 to 14 and its texture coordinates at 15 to 17.
    m.triangles.resize(static_cast<size_t>(h.numTriangles) * 6);
    for (int i = 0; i < h.numTriangles; ++i) {
        md2::Triangle t;
        if (!md2::ReadTriangle(in, t)) return why = "truncated triangles", false;
        for (int c = 0; c < 3; ++c) {
            // Vertex and texture coordinate indices have separate ranges, so each is tested
            // against its own count before it is stored.
            if (t.vertex[c] >= h.numVertices) return why = "vertex index out of range", false;
            if (t.texCoord[c] >= h.numTexCoords) return why = "texture coordinate index out of range", false;
            m.triangles[static_cast<size_t>(i) * 6 + c] = t.vertex[c];
            m.triangles[static_cast<size_t>(i) * 6 + 3 + c] = t.texCoord[c];
        }
    }
    return true;
}

bool ReadFrames(le::ByteCursor& in, const md2::Header& h, Md2Model& m) {
    m.framePoints.resize(static_cast<size_t>(h.numFrames));
    m.frameNames.resize(static_cast<size_t>(h.numFrames));
    for (int f = 0; f < h.numFrames; ++f) {
        // Each frame is found from its number instead of reading on from the last one, because
        // frameSize may be larger than the data read below.
        in.Seek(static_cast<uint64_t>(h.offsetFrames) + static_cast<uint64_t>(f) * static_cast<uint64_t>(h.frameSize));
        md2::FrameHeader fh;
        if (!md2::ReadFrameHeader(in, fh)) return false;
        m.frameNames[static_cast<size_t>(f)] = fh.name;
        std::vector<float>& pts = m.framePoints[static_cast<size_t>(f)];
        pts.resize(static_cast<size_t>(h.numVertices) * 3);
        for (int v = 0; v < h.numVertices; ++v) {
            md2::FrameVertex fv;
            if (!md2::ReadFrameVertex(in, fv)) return false;
            float* p = &pts[static_cast<size_t>(v) * 3];
            // Unpacks the stored coordinates with the frame's own scale and offset and changes the
            // axes: the file's z becomes y, and its y becomes z with the sign turned. With scale
            // 0.5 and offset 1 on each axis, a stored (10, 20, 30) unpacks to (6, 11, 16) and is
            // kept as (6, 16, -11).
            p[0] = fv.x * fh.scale[0] + fh.translate[0];
            p[1] = fv.z * fh.scale[2] + fh.translate[2];
            p[2] = -(fv.y * fh.scale[1] + fh.translate[1]);
        }
    }
    return true;
}

}  // namespace

// Runs the header check before the array readers, which use its counts and offsets without testing
// them again. After a failure the model can still hold arrays from the steps that succeeded; Read
// resets it in that case.
bool CMd2Reader::Parse(const uint8_t* data, size_t size, Md2Model& model, std::string& why) {
    model = Md2Model{};
    le::ByteCursor in(data, size);
    md2::Header h;
    if (!md2::ReadHeader(in, h)) return why = "truncated header", false;
    if (!CheckHeader(h, size, why)) return false;
    if (!ReadTexCoords(in, h, model)) return why = "truncated texture coordinates", false;
    if (!ReadTriangles(in, h, model, why)) return false;
    if (!ReadFrames(in, h, model)) return why = "truncated frames", false;
    // The counts are filled in only once all arrays are read, so a model that failed keeps its
    // default counts.
    model.frameCount = h.numFrames;
    model.vertexCount = h.numVertices;
    model.texCoordCount = h.numTexCoords;
    model.triangleCount = h.numTriangles;
    // Needs the frame names, so it has to follow ReadFrames.
    model.anims = GroupMd2Frames(model.frameNames);
    return true;
}

bool CMd2Reader::Read(const std::string& path, Md2Model& model) {
    model = Md2Model{};
    std::vector<uint8_t> bytes;
    if (!ReadModelFile(path, bytes)) {
        LogErrorMessage("Unable to find the file: %s!", path.c_str());
        return false;
    }
    std::string why;
    if (Parse(bytes.data(), bytes.size(), model, why)) return true;
    // The message is chosen by comparing the text of the reason, so this word must stay the same
    // as the one CheckHeader sets.
    if (why == "version")
        LogErrorMessage("Invalid file format (Version not 8): %s!", path.c_str());
    else
        LogErrorMessage("Invalid MD2 file %s: %s.", path.c_str(), why.c_str());
    model = Md2Model{};
    return false;
}
