// Model files written by other people's exporters (Debian's assimp-testmodels:
// Quake II MD2 models with their BMP skins, and .x files from several
// exporters in text, binary and compressed form) load through the engine's
// own readers, not only the files our data kit writes.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "platform/D3DXMesh.h"
#include "platform/D3DXTexture.h"
#include "platform/RecordingDevice.h"
#include "resources/CMd2Reader.h"

namespace {

const std::string kModels = "/usr/share/assimp/models/";

// True for folders as well as files, which is why the fixture can ask about the model folder
// itself.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Loads in the constructor and releases in the destructor, so an ASSERT that leaves a test early
// still frees the mesh and both buffers. Keep it as a local and do not copy it: two copies would
// release the same pointers twice. As a local it is also gone before TearDown gives up the device.
struct LoadedMesh {
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD numMaterials = 0;
    HRESULT hr = E_FAIL;
    LoadedMesh(const std::string& path, IDirect3DDevice8* device) {
        hr = D3DXLoadMeshFromX(path.c_str(), D3DXMESH_MANAGED, device, &adjacency, &materials, &numMaterials, &mesh);
    }
    ~LoadedMesh() {
        SafeRelease(mesh);
        SafeRelease(adjacency);
        SafeRelease(materials);
    }
};

class ExporterFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The models come from a system package, so a machine without it skips these tests instead
        // of failing them.
        if (!Exists(kModels)) GTEST_SKIP() << "assimp-testmodels is not installed";
    }
    // This runs after a skip too. The device is made with the fixture object, before SetUp, so
    // there is always one to release.
    void TearDown() override { device->Release(); }
    RecordingDevice* device = new RecordingDevice();
};

}  // namespace

TEST_F(ExporterFiles, Md2ModelsAndTheirSkinsLoad) {
    const struct {
        const char* model;
        const char* skin;
    } cases[] = {{"MD2/faerie.md2", "MD2/faerie2.bmp"}, {"MD2/sydney.md2", "MD2/sydney.bmp"}};
    for (const auto& c : cases) {
        Md2Model model;
        ASSERT_TRUE(CMd2Reader::Read(kModels + c.model, model)) << c.model;
        EXPECT_GT(model.frameCount, 1) << c.model;
        EXPECT_GT(model.triangleCount, 0) << c.model;
        // There must be one list of points for each frame the header announces.
        EXPECT_EQ(model.framePoints.size(), size_t(model.frameCount)) << c.model;
        // Quake II's animation set; "run001".."run006" group as "run0" (the
        // number starts at the first digit among the last two characters).
        bool hasStand = false;
        // The flag stays set once any animation is called "stand", wherever it is in the list. An
        // end equal to the frame count is accepted.
        for (const Md2Anim& a : model.anims) {
            hasStand |= a.name == "stand";
            EXPECT_LE(a.end, model.frameCount) << c.model << " " << a.name;
        }
        EXPECT_TRUE(hasStand) << c.model;
        EXPECT_GE(model.anims.size(), 10u) << c.model;

        IDirect3DTexture8* skin = nullptr;
        // The path is built by plain joining, which works because kModels ends in a slash. The
        // skin passes through the texture loader separately, as reading the model does not load
        // it.
        ASSERT_EQ(S_OK, D3DXCreateTextureFromFileA(device, (kModels + c.skin).c_str(), &skin)) << c.skin;
        D3DSURFACE_DESC desc;
        ASSERT_EQ(S_OK, skin->GetLevelDesc(0, &desc));
        EXPECT_GE(desc.Width, 64u) << c.skin;
        skin->Release();
    }
}

TEST_F(ExporterFiles, XFilesFromSeveralExportersLoad) {
    for (const char* file : {"X/test_cube_text.x", "X/test_cube_binary.x", "X/test_cube_compressed.x",
                             "X/fromtruespace_bin32.x", "X/kwxport_test_cubewithvcolors.x", "X/test.x",
                             "X/Testwuson.X", "X/BCN_Epileptic.X"}) {
        // Made anew for each file, so one mesh is released before the next is loaded. The status
        // is checked before the mesh pointer is used.
        LoadedMesh l(kModels + file, device);
        ASSERT_EQ(S_OK, l.hr) << file;
        ASSERT_NE(l.mesh, nullptr) << file;
        EXPECT_GT(l.mesh->GetNumFaces(), 0u) << file;
        EXPECT_GE(l.numMaterials, 1u) << file;
    }
}

TEST_F(ExporterFiles, TextBinaryAndCompressedFormsOfOneCubeAgree) {
    LoadedMesh text(kModels + "X/test_cube_text.x", device);
    LoadedMesh binary(kModels + "X/test_cube_binary.x", device);
    LoadedMesh compressed(kModels + "X/test_cube_compressed.x", device);
    // All three pointers are checked before any is used, since a failed load leaves a null mesh.
    ASSERT_NE(text.mesh, nullptr);
    ASSERT_NE(binary.mesh, nullptr);
    ASSERT_NE(compressed.mesh, nullptr);
    // Both other forms are compared with the text one, so the three agree with each other. The
    // comparison covers face and vertex counts, not positions.
    EXPECT_EQ(text.mesh->GetNumFaces(), binary.mesh->GetNumFaces());
    EXPECT_EQ(text.mesh->GetNumFaces(), compressed.mesh->GetNumFaces());
    EXPECT_EQ(text.mesh->GetNumVertices(), binary.mesh->GetNumVertices());
    EXPECT_EQ(text.mesh->GetNumVertices(), compressed.mesh->GetNumVertices());
}

TEST_F(ExporterFiles, AnEmptyXFileIsRefused) {
    LoadedMesh l(kModels + "invalid/empty.x", device);
    // The status starts as a failure but the constructor overwrites it with the loader's result,
    // so this tests the loader's own answer. The mesh pointer must also remain null.
    EXPECT_TRUE(FAILED(l.hr));
    EXPECT_EQ(l.mesh, nullptr);
}
