/*
 * Turns a frame's draw list into one render pass on the caller's command buffer, which the caller
 * submits afterwards. What all draws share is bound once, then draw_mesh changes only the mesh
 * buffers and the slot uniform for each entry.
 */
#include "engine/scene_pass.h"

void record_scene_pass(Gfx& gfx, Resman& resman, const TransformManager& transforms, SDL_GPUBuffer* frame_params_buffer,
                       const SceneFrame& frame, SDL_GPUCommandBuffer* command_buffer, SDL_GPUTexture* color_target)
{
    SDL_GPUColorTargetInfo color{};
    color.texture = color_target;
    color.mip_level = 0;
    color.layer_or_depth_plane = 0;
    color.clear_color = SDL_FColor{0.0f, 0.0f, 0.0f, 1.0f};
    color.load_op = SDL_GPU_LOADOP_CLEAR;
    color.store_op = SDL_GPU_STOREOP_STORE;
    color.cycle = false;
    SDL_GPUDepthStencilTargetInfo depth{};
    depth.texture = gfx.depth_texture;
    // 1.0 is the farthest depth, so under the pipeline's less-or-equal test the first fragment at
    // a pixel passes.
    depth.clear_depth = 1.0f;
    depth.load_op = SDL_GPU_LOADOP_CLEAR;
    depth.store_op = SDL_GPU_STOREOP_STORE;
    // The depth format has no stencil part, so the stencil settings have no effect.
    depth.stencil_load_op = SDL_GPU_LOADOP_LOAD;
    depth.stencil_store_op = SDL_GPU_STOREOP_STORE;
    depth.clear_stencil = 0;
    depth.cycle = false;
    SDL_GPURenderPass* pass = SDL_BeginGPURenderPass(command_buffer, &color, 1, &depth);
    SDL_BindGPUGraphicsPipeline(pass, gfx.pipeline);
    // Array order is binding order, and the count must equal the storage buffers declared for the
    // vertex shader in create_basic_pipeline.
    SDL_GPUBuffer* const storage[] = {frame_params_buffer, transforms.matrix_model_buffer,
                                      transforms.matrix_mvp_buffer};
    SDL_BindGPUVertexStorageBuffers(pass, 0, storage, 3);
    SDL_GPUTextureSamplerBinding texture{};
    texture.texture = resman.get_texture(frame.texture).texture;
    texture.sampler = resman.get_sampler(0);
    SDL_BindGPUFragmentSamplers(pass, 0, &texture, 1);
    // The two lists stay the same length because DrawList::add pushes to both or to neither.
    for (size_t i = 0; i < frame.draws.slots.size(); ++i) {
        draw_mesh(command_buffer, pass, *frame.draws.mesh_records[i], frame.draws.slots[i]);
    }
    SDL_EndGPURenderPass(pass);
}

void draw_mesh(SDL_GPUCommandBuffer* command_buffer, SDL_GPURenderPass* pass, const GpuMesh& mesh, uint32_t slot)
{
    const SDL_GPUBufferBinding vertices{mesh.vertex_buffer, 0};
    SDL_BindGPUVertexBuffers(pass, 0, &vertices, 1);
    const bool indexed = mesh.index_count > 0;
    if (indexed) {
        const SDL_GPUBufferBinding indices{mesh.index_buffer, 0};
        SDL_BindGPUIndexBuffer(pass, &indices, SDL_GPU_INDEXELEMENTSIZE_32BIT);
    }
    const uint32_t uniform[4] = {slot, 0, 0, 0};
    // Uniform data belongs to the command buffer and applies to the draws recorded after it, so
    // the push must precede the draw call.
    SDL_PushGPUVertexUniformData(command_buffer, 0, uniform, sizeof(uniform));
    if (indexed) {
        SDL_DrawGPUIndexedPrimitives(pass, static_cast<Uint32>(mesh.index_count), 1, 0, 0, 0);
    } else {
        SDL_DrawGPUPrimitives(pass, static_cast<Uint32>(mesh.vertex_count), 1, 0, 0);
    }
}
