#include "engine/render/detail/skin_buffer.h"

#include <algorithm>

#include "engine/anim/humanoid_rig.h"
#include "engine/render/detail/attribute_slots.h"
#include "engine/render/detail/gl.h"
#include "engine/render/detail/gpu_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/rig_renderer.h"

namespace engine::render::detail {

SkinBuffer::~SkinBuffer() {
    if (mVao) glDeleteVertexArrays(1, &mVao);
    if (mBuffer) glDeleteBuffers(1, &mBuffer);
}

void SkinBuffer::init() {
    glGenVertexArrays(1, &mVao);
    glBindVertexArray(mVao);
    glGenBuffers(1, &mBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    pointAtVertices();
    // The model matrix comes from the fixed attribute values set at each draw.
    for (GLuint c = 0; c < 4; ++c)
        glDisableVertexAttribArray(kModel + c);
    glBindVertexArray(0);
}

void SkinBuffer::draw(const RigRenderer& rig, const SkinnedPart& part, GpuCache& cache,
                      FrameStats& stats) {
    const auto* pose = rig.getComponent<anim::HumanoidRig>();
    if (!pose || !rig.skin) return;
    // Parts of one rig come one after another, so its bone matrices are shared by them.
    if (mMatricesOf != &rig) {
        skinMatrices(*rig.skin, pose->bones(), pose->scale(), rig.girth(), mMatrices);
        mMatricesOf = &rig;
    }
    bendPart(part, mMatrices, mBent);
    const GpuMesh& indices = cache.mesh(*part.mesh);

    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    const std::size_t bytes = mBent.size() * sizeof(Vertex);
    if (bytes > mCapacity) mCapacity = std::max(bytes, mCapacity * 2);
    // Orphaned each time, so the driver need not wait for the last part's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mBent.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.indexBuffer);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttrib4f(kModel + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f,
                         c == 2 ? 1.0f : 0.0f, c == 3 ? 1.0f : 0.0f);
    glDrawElements(GL_TRIANGLES, indices.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += indices.indexCount / 3;
}

}  // namespace engine::render::detail
