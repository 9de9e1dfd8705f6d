// Records the render pass that draws a scene's frame with the basic
// pipeline: clears colour and depth, binds the frame parameters, the two
// matrix buffers and the frame's texture, then draws each mesh with its
// transform slot. Shared by the demo and the tools that render offscreen.
// Main thread.
#pragma once

#include "engine/scene_frame.h"
#include "gfx/gfx.h"
#include "resman/resman.h"
#include "transform_manager.h"

void record_scene_pass(Gfx& gfx, Resman& resman, const TransformManager& transforms, SDL_GPUBuffer* frame_params_buffer,
                       const SceneFrame& frame, SDL_GPUCommandBuffer* command_buffer, SDL_GPUTexture* color_target);

// Binds the mesh, pushes {slot, 0, 0, 0} for the vertex stage and draws it, indexed when it has indices.
void draw_mesh(SDL_GPUCommandBuffer* command_buffer, SDL_GPURenderPass* pass, const GpuMesh& mesh, uint32_t slot);
