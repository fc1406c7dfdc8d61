// The fixed-function pipeline as generated GLSL: a key of the states that
// change the program's code (vertex layout, lighting, specular, fog mode,
// alpha function, stage operations and arguments, texture presence, flat
// shading), and the vertex and fragment shader text for a key. Everything
// else (matrices, lights, material, colours, fog range, reference) is a
// uniform, so few programs are ever built.
#pragma once

#include <cstdint>
#include <string>

#include "platform/D3D8Types.h"

struct StageKey {
    uint8_t colorOp = 0, colorArg1 = 0, colorArg2 = 0;
    uint8_t alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
    uint8_t texCoordSet = 0;  // 0xFF: the vertex has no such set, (0, 0) is read
    uint8_t hasTexture = 0;
};

struct PipelineKey {
    uint8_t rhw = 0, hasNormal = 0, hasDiffuse = 0, hasSpecular = 0, texSets = 0;
    uint8_t lighting = 0, specular = 0, fogMode = 0, alphaFunc = 0, flat = 0;
    uint8_t stageCount = 0;  // stages before the first disabled one
    uint8_t pad = 0;
    StageKey stages[D3DMAXDRAWSTAGES];

    bool operator==(const PipelineKey& o) const;
    size_t Hash() const;
};

struct PipelineKeyHash {
    size_t operator()(const PipelineKey& k) const { return k.Hash(); }
};

std::string GenerateVertexShader(const PipelineKey& key);
std::string GenerateFragmentShader(const PipelineKey& key);

// Vertex attribute locations the shaders use.
enum : int { kAttrPosition = 0, kAttrNormal = 1, kAttrDiffuse = 2, kAttrSpecular = 3, kAttrTex0 = 4 };
constexpr int kMaxTexSets = 4;
constexpr int kMaxLights = 8;
