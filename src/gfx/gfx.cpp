/*
 * Brings up the GPU side of a window and paces its frames. Initialisation claims the window,
 * builds the pipeline against the swapchain's colour format and makes a matching depth texture.
 * After that each frame runs from acquire_frame() to submit_frame(), tied together by frame_fence:
 * submission stores it, and the next acquisition waits on it and clears it, so one frame at most
 * is in flight. The try_ functions report failure to the caller, while their plain counterparts
 * end the process.
 */
#include "gfx.h"

#include "gfx/shader_maker.h"
#include "read_file.h"
#include "shader_programs.h"
#include "vertex.h"

#include <cstddef>

#include <cstdlib>

// Null until a platform start that asks for the default stream opens it.
SDL_AudioStream* default_stream = nullptr;

void fatal_creation_failure(const char* what)
{
    // The error text is read before SDL_Quit() tears SDL down. std::exit then skips the
    // destructors of objects still on the stack.
    SDL_Log("Failed to create %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    std::exit(EXIT_FAILURE);
}

void Gfx::init_gpu()
{
    if (const char* failed = try_init_gpu()) {
        fatal_creation_failure(failed);
    }
}

// On failure the objects made so far stay in the Gfx, and SDL_GetError() is left for the caller to
// report.
const char* Gfx::try_init_gpu()
{
    device = SDL_CreateGPUDevice(SDL_GPU_SHADERFORMAT_SPIRV, true, nullptr);
    if (!device) {
        return "GPU device";
    }
    // The claim comes before the pipeline, because the swapchain format the pipeline asks for
    // exists only for a claimed window.
    SDL_ClaimWindowForGPUDevice(device, window);
    pipeline = create_basic_pipeline();
    if (!pipeline) {
        return "Basic pipeline";
    }
    int width = 0;
    int height = 0;
    // Sized in pixels, not window units, which differ on high-density displays. swapchain_size is
    // not set here, so while it is still 0 x 0 the first frame that gets a texture replaces this
    // depth texture.
    SDL_GetWindowSizeInPixels(window, &width, &height);
    depth_texture = try_create_depth_texture(device, static_cast<Uint32>(width), static_cast<Uint32>(height));
    return depth_texture ? nullptr : "Depth texture";
}

SDL_GPUGraphicsPipeline* Gfx::create_basic_pipeline()
{
    const std::vector<char> vert_code = read_file(shader_programs::BASIC_VERT);
    const std::vector<char> frag_code = read_file(shader_programs::BASIC_FRAG);
    return create_basic_pipeline(vert_code, frag_code);
}

SDL_GPUGraphicsPipeline* Gfx::create_basic_pipeline(std::span<const char> vert_code, std::span<const char> frag_code)
{
    // These counts must agree with what the shaders declare and the scene pass binds: the frame
    // parameters and two matrix buffers, plus the pushed transform slot.
    ShaderBindings vert_bindings;
    vert_bindings.storage_buffers = 3;
    vert_bindings.uniform_buffers = 1;
    SDL_GPUShader* vert_shader =
        make_shader(device, vert_code, SDL_GPU_SHADERSTAGE_VERTEX, vert_bindings, shader_programs::BASIC_VERT);
    ShaderBindings frag_bindings;
    frag_bindings.samplers = 1;
    SDL_GPUShader* frag_shader =
        make_shader(device, frag_code, SDL_GPU_SHADERSTAGE_FRAGMENT, frag_bindings, shader_programs::BASIC_FRAG);

    SDL_GPUVertexBufferDescription buffer_description{};
    buffer_description.slot = 0;
    buffer_description.pitch = sizeof(Vertex);
    buffer_description.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    buffer_description.instance_step_rate = 0;

    // Each entry is shader location, buffer slot, format and byte offset. The locations must match
    // the vertex shader's inputs, and num_vertex_attributes below must follow the length of this
    // array.
    const SDL_GPUVertexAttribute attributes[] = {
        {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, offsetof(Vertex, position)},
        {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, offsetof(Vertex, normal)},
        {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, offsetof(Vertex, color)},
        {3, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, offsetof(Vertex, uv)},
    };

    SDL_GPUColorTargetDescription color_target{};
    color_target.format = SDL_GetGPUSwapchainTextureFormat(device, window);
    color_target.blend_state.src_color_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
    color_target.blend_state.dst_color_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
    color_target.blend_state.color_blend_op = SDL_GPU_BLENDOP_ADD;
    color_target.blend_state.src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
    color_target.blend_state.dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
    color_target.blend_state.alpha_blend_op = SDL_GPU_BLENDOP_ADD;
    color_target.blend_state.color_write_mask =
        SDL_GPU_COLORCOMPONENT_R | SDL_GPU_COLORCOMPONENT_G | SDL_GPU_COLORCOMPONENT_B | SDL_GPU_COLORCOMPONENT_A;
    // With blending off the factors above have no effect and a fragment replaces what was there;
    // with the write mask off all four channels are written.
    color_target.blend_state.enable_blend = false;
    color_target.blend_state.enable_color_write_mask = false;

    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = vert_shader;
    info.fragment_shader = frag_shader;
    info.vertex_input_state.vertex_buffer_descriptions = &buffer_description;
    info.vertex_input_state.num_vertex_buffers = 1;
    info.vertex_input_state.vertex_attributes = attributes;
    info.vertex_input_state.num_vertex_attributes = 4;
    info.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    info.rasterizer_state.cull_mode = SDL_GPU_CULLMODE_NONE;
    info.rasterizer_state.front_face = SDL_GPU_FRONTFACE_COUNTER_CLOCKWISE;
    info.rasterizer_state.depth_bias_constant_factor = 0.0f;
    info.rasterizer_state.depth_bias_clamp = 0.0f;
    info.rasterizer_state.depth_bias_slope_factor = 0.0f;
    info.rasterizer_state.enable_depth_bias = false;
    // Without depth clip, geometry beyond the near or far plane has its depth clamped instead of
    // being cut away.
    info.rasterizer_state.enable_depth_clip = false;
    info.multisample_state.sample_count = SDL_GPU_SAMPLECOUNT_1;
    info.multisample_state.sample_mask = 0;
    // At equal depth the later draw wins, so draw order decides between coplanar surfaces.
    info.depth_stencil_state.compare_op = SDL_GPU_COMPAREOP_LESS_OR_EQUAL;
    info.depth_stencil_state.enable_depth_test = true;
    info.depth_stencil_state.enable_depth_write = true;
    info.depth_stencil_state.enable_stencil_test = false;
    info.target_info.color_target_descriptions = &color_target;
    info.target_info.num_color_targets = 1;
    // Must equal the format try_create_depth_texture() uses, as must the sample count.
    info.target_info.depth_stencil_format = SDL_GPU_TEXTUREFORMAT_D32_FLOAT;
    info.target_info.has_depth_stencil_target = true;
    info.props = 0;

    // SDL takes no pipeline without both shaders: a shader that failed fails the pipeline here.
    SDL_GPUGraphicsPipeline* created =
        vert_shader && frag_shader ? SDL_CreateGPUGraphicsPipeline(device, &info) : nullptr;
    if (!created) {
        SDL_Log("Graphics pipeline creation failed! Error:\n\t%s", SDL_GetError());
        SDL_ReleaseGPUShader(device, vert_shader);
        SDL_ReleaseGPUShader(device, frag_shader);
        return nullptr;
    }
    // The finished pipeline no longer needs the shader objects.
    SDL_ReleaseGPUShader(device, vert_shader);
    SDL_ReleaseGPUShader(device, frag_shader);
    return created;
}

SDL_GPUTexture* create_depth_texture(SDL_GPUDevice* device, Uint32 width, Uint32 height)
{
    SDL_GPUTexture* texture = try_create_depth_texture(device, width, height);
    if (!texture) {
        fatal_creation_failure("Depth texture");
    }
    return texture;
}

SDL_GPUTexture* try_create_depth_texture(SDL_GPUDevice* device, Uint32 width, Uint32 height)
{
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_2D;
    info.format = SDL_GPU_TEXTUREFORMAT_D32_FLOAT;
    info.usage = SDL_GPU_TEXTUREUSAGE_DEPTH_STENCIL_TARGET;
    info.width = width;
    info.height = height;
    info.layer_count_or_depth = 1;
    info.num_levels = 1;
    info.sample_count = SDL_GPU_SAMPLECOUNT_1;
    info.props = 0;
    return SDL_CreateGPUTexture(device, &info);
}

// Returns a null command buffer when acquisition fails, and a valid one with a null texture when
// the window has nothing to draw into.
FrameContext Gfx::acquire_frame()
{
    if (frame_fence) {
        SDL_WaitForGPUFences(device, true, &frame_fence, 1);
        SDL_ReleaseGPUFence(device, frame_fence);
        frame_fence = nullptr;
    }
    SDL_GPUCommandBuffer* command_buffer = SDL_AcquireGPUCommandBuffer(device);
    SDL_GPUTexture* texture = nullptr;
    Uint32 width = 0;
    Uint32 height = 0;
    if (!SDL_AcquireGPUSwapchainTexture(command_buffer, window, &texture, &width, &height)) {
        // An acquired command buffer has to be handed back to SDL, so it is submitted empty.
        SDL_SubmitGPUCommandBuffer(command_buffer);
        return FrameContext{};
    }
    // A minimised or hidden window gives no texture and a 0 x 0 size: keep the
    // depth texture and the remembered size; the frame draws nothing.
    if (texture && (width != swapchain_size[0] || height != swapchain_size[1])) {
        SDL_ReleaseGPUTexture(device, depth_texture);
        depth_texture = create_depth_texture(device, width, height);
        swapchain_size[0] = width;
        swapchain_size[1] = height;
    }
    return FrameContext{command_buffer, texture, glm::mat4(0.0f), glm::mat4(0.0f)};
}

// Call once per acquire_frame(), with a command buffer that is not null: a second submission would
// overwrite a fence not yet waited on.
void Gfx::submit_frame(const FrameContext& frame)
{
    frame_fence = SDL_SubmitGPUCommandBufferAndAcquireFence(frame.command_buffer);
}

void Gfx::shutdown()
{
    if (window) {
        SDL_ReleaseGPUTexture(device, depth_texture);
        SDL_ReleaseWindowFromGPUDevice(device, window);
    }
    SDL_ReleaseGPUFence(device, frame_fence);
    SDL_ReleaseGPUGraphicsPipeline(device, pipeline);
    // The device goes last, since each release above needs it.
    SDL_DestroyGPUDevice(device);
}
