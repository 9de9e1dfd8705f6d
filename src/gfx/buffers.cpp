// GPU buffer creation and uploads. Each upload makes its own transfer buffer and
// releases it as soon as the copy is recorded; SDL keeps it alive until the GPU
// has executed the copy.
#include "gfx.h"

#include "base/check.h"

#include <cstring>
#include <string>

SDL_GPUBuffer* Gfx::create_buffer(SDL_GPUBufferUsageFlags usage, Uint32 size, std::string_view name)
{
    const SDL_GPUBufferCreateInfo info{usage, size, 0};
    SDL_GPUBuffer* dst_buffer = SDL_CreateGPUBuffer(device, &info);
    PIXORA_CHECK(dst_buffer);
    SDL_SetGPUBufferName(device, dst_buffer, std::string(name).c_str());
    return dst_buffer;
}

void Gfx::upload_buffer(SDL_GPUCopyPass* copy_pass, BufferData data, SDL_GPUBuffer* buffer)
{
    const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD, data.size, 0};
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &info);
    PIXORA_CHECK(transfer);
    void* mapped = SDL_MapGPUTransferBuffer(device, transfer, false);
    PIXORA_CHECK(mapped);
    std::memcpy(mapped, data.data, data.size);
    SDL_UnmapGPUTransferBuffer(device, transfer);
    const SDL_GPUTransferBufferLocation source{transfer, 0};
    const SDL_GPUBufferRegion destination{buffer, 0, data.size};
    SDL_UploadToGPUBuffer(copy_pass, &source, &destination, false);
    SDL_ReleaseGPUTransferBuffer(device, transfer);
}

SDL_GPUBuffer* Gfx::create_buffer_with_data(SDL_GPUCopyPass* copy_pass, SDL_GPUBufferUsageFlags usage, BufferData data,
                                            std::string_view name)
{
    SDL_GPUBuffer* buffer = create_buffer(usage, data.size, name);
    upload_buffer(copy_pass, data, buffer);
    return buffer;
}
