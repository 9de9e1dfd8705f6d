// Resman and the buffer operations on a real GPU device (Mesa's CPU Vulkan
// driver under Xvfb): what is uploaded is read back and compared.
#include "builtindata.h"
#include "gltf/gltf_import.h"
#include "gltf_fixture.h"
#include "resman/resman.h"
#include "support/gpu_session.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Uploads textures, meshes and raw buffers to the device from testsupport::gpu_session, then
// checks the records Resman keeps and, where contents matter, the bytes on the GPU. Reading back
// goes through download, which records a copy chosen by the caller, waits for the GPU and returns
// the bytes; download_buffer is its form for plain buffers. Pictures and models are first written
// to the temporary directory, because Resman and the importer load them by path.
std::string temp_path(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Copies a buffer or texture back to the CPU through a download transfer buffer.
std::vector<uint8_t> download(Gfx& gfx, Uint32 size,
                              const std::function<void(SDL_GPUCopyPass*, SDL_GPUTransferBuffer*)>& copy)
{
    const SDL_GPUTransferBufferCreateInfo info{SDL_GPU_TRANSFERBUFFERUSAGE_DOWNLOAD, size, 0};
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(gfx.device, &info);
    SDL_GPUCommandBuffer* command_buffer = SDL_AcquireGPUCommandBuffer(gfx.device);
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(command_buffer);
    // The caller records its copy while the pass is open. It must fill the whole transfer buffer,
    // since all size bytes are returned.
    copy(pass, transfer);
    SDL_EndGPUCopyPass(pass);
    // Submitting only queues the work. Without the wait on this fence, the mapping below could
    // read the buffer before the copy has finished.
    SDL_GPUFence* fence = SDL_SubmitGPUCommandBufferAndAcquireFence(command_buffer);
    SDL_WaitForGPUFences(gfx.device, true, &fence, 1);
    SDL_ReleaseGPUFence(gfx.device, fence);
    std::vector<uint8_t> bytes(size);
    // The false means no cycling: mapping with it could hand out fresh memory instead of the bytes
    // just downloaded.
    std::memcpy(bytes.data(), SDL_MapGPUTransferBuffer(gfx.device, transfer, false), size);
    SDL_UnmapGPUTransferBuffer(gfx.device, transfer);
    SDL_ReleaseGPUTransferBuffer(gfx.device, transfer);
    return bytes;
}

// Reads from the start of the buffer, so size must not exceed the buffer's own size.
std::vector<uint8_t> download_buffer(Gfx& gfx, SDL_GPUBuffer* buffer, Uint32 size)
{
    return download(gfx, size, [&](SDL_GPUCopyPass* pass, SDL_GPUTransferBuffer* transfer) {
        const SDL_GPUBufferRegion source{buffer, 0, size};
        const SDL_GPUTransferBufferLocation destination{transfer, 0};
        SDL_DownloadFromGPUBuffer(pass, &source, &destination);
    });
}

TEST(ResmanGpu, ThreeChannelPngBecomesAnRgbaTexture)
{
    Gfx& gfx = testsupport::gpu_session();
    Resman resman(gfx);
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    const std::string path = temp_path("pixora-rgb-2x2.png");
    // The last argument is the row stride: 2 pixels of 3 bytes make 6.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 3, rgb, 6));

    const size_t id = resman.load_texture(path);
    const GpuTexture& texture = resman.get_texture(id);
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    // A second load of the same path must give the same id and leave the GPU texture in place, not
    // replace it with a new upload.
    EXPECT_EQ(resman.load_texture(path), id);
    EXPECT_EQ(resman.get_texture(id).texture, texture.texture) << "the first record stays";

    // 2 * 2 pixels of 4 bytes make 16.
    const std::vector<uint8_t> pixels = download(gfx, 16, [&](SDL_GPUCopyPass* pass, SDL_GPUTransferBuffer* transfer) {
        // Zero initialisation selects mip level 0, layer 0 and the top left corner. The depth
        // still has to be set to 1, as a region of depth 0 covers nothing.
        SDL_GPUTextureRegion source{};
        source.texture = texture.texture;
        source.w = 2;
        source.h = 2;
        source.d = 1;
        // Row length and row count stay 0, which SDL takes as tightly packed rows, so the result
        // compares directly with a plain array.
        SDL_GPUTextureTransferInfo destination{};
        destination.transfer_buffer = transfer;
        SDL_DownloadFromGPUTexture(pass, &source, &destination);
    });
    // The 12 bytes written come back as 16, with an alpha of 255 after each pixel.
    EXPECT_EQ(pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}));
    std::filesystem::remove(path);
}

TEST(ResmanGpu, RefusedPictureBecomesAPlaceholderAndTheProgramGoesOn)
{
    Gfx& gfx = testsupport::gpu_session();
    Resman resman(gfx);
    const std::string path = temp_path("pixora-not-a-png.png");
    std::ofstream(path, std::ios::binary) << "not a picture";

    testing::internal::CaptureStderr();
    const size_t id = resman.load_texture(path);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(path + ": texture refused: not a PNG file"), std::string::npos) << message;
    const GpuTexture& texture = resman.get_texture(id);
    // The text file has no dimensions of its own, so 2 x 2 can only be the placeholder's size.
    EXPECT_EQ(texture.width, 2);
    EXPECT_EQ(texture.height, 2);
    std::filesystem::remove(path);
}

TEST(ResmanGpu, SamplersAreCachedByKey)
{
    Resman resman(testsupport::gpu_session());
    SDL_GPUSampler* first = resman.get_sampler(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(resman.get_sampler(0), first);
    SDL_GPUSampler* second = resman.get_sampler(1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Three calls with two different keys leave two entries: the repeated key 0 added none.
    EXPECT_EQ(resman.samplers.size(), 2u);
}

TEST(ResmanGpu, BuiltinCubeUploadsAsANonIndexedMesh)
{
    Gfx& gfx = testsupport::gpu_session();
    Resman resman(gfx);
    const size_t id = resman.add_mesh(Resman::resource_id("builtindata::vertex_data_cube"),
                                      BufferData::of(builtindata::vertex_data_cube));
    const GpuMesh& mesh = resman.get_mesh(id);
    EXPECT_EQ(mesh.vertex_count, 36u);
    EXPECT_EQ(mesh.index_count, 0u);
    EXPECT_EQ(mesh.index_buffer, nullptr);
    // 36 vertices of 48 bytes make 1728, the whole cube.
    const std::vector<uint8_t> bytes = download_buffer(gfx, mesh.vertex_buffer, 1728);
    EXPECT_EQ(std::memcmp(bytes.data(), builtindata::vertex_data_cube.data(), 1728), 0);
}

TEST(ResmanGpu, TheLaterOfTwoUploadsInOnePassWins)
{
    Gfx& gfx = testsupport::gpu_session();
    const uint32_t first[4] = {1, 2, 3, 4};
    const uint32_t second[2] = {9, 8};
    SDL_GPUCommandBuffer* command_buffer = SDL_AcquireGPUCommandBuffer(gfx.device);
    SDL_GPUCopyPass* pass = SDL_BeginGPUCopyPass(command_buffer);
    // The name is a view of the first five characters with no terminator after them, so code that
    // treats it as a C string would read on into the rest of the literal.
    SDL_GPUBuffer* buffer = gfx.create_buffer_with_data(pass, SDL_GPU_BUFFERUSAGE_VERTEX, BufferData::of(first),
                                                        std::string_view("twice-named-buffer").substr(0, 5));
    // Replaces only the first 8 of the buffer's 16 bytes. In recording order 1, 2, 3, 4 becomes 9,
    // 8, 3, 4; the other way round the first upload would cover the second.
    gfx.upload_buffer(pass, BufferData::of(second), buffer);
    SDL_EndGPUCopyPass(pass);
    // No fence is needed here: download_buffer submits its copy afterwards, and the device runs
    // command buffers in the order they were submitted.
    SDL_SubmitGPUCommandBuffer(command_buffer);
    const std::vector<uint8_t> bytes = download_buffer(gfx, buffer, 16);
    uint32_t seen[4];
    std::memcpy(seen, bytes.data(), 16);
    EXPECT_EQ(std::vector<uint32_t>(seen, seen + 4), (std::vector<uint32_t>{9, 8, 3, 4}));
}

TEST(ResmanGpu, LoadMeshesKeepsTheFileOrder)
{
    Resman resman(testsupport::gpu_session());
    tinygltf::Model model = fixture::model_of("a", {fixture::quad(), fixture::triangle()});
    fixture::add_mesh(model, "b", {fixture::triangle()});
    const std::string path = temp_path("pixora-two-meshes.glb");
    ASSERT_TRUE(fixture::write_glb(model, path));

    // The id already in the list must stay in front, as load_meshes appends to what it is given.
    std::vector<size_t> ids{42};
    gltf_import::load_meshes(ids, path, resman);
    EXPECT_EQ(ids, (std::vector<size_t>{42, Resman::resource_id(path + "#a"), Resman::resource_id(path + "#b")}));
    // Mesh a merges a quad and a triangle: 4 + 3 vertices and 6 + 3 indices.
    EXPECT_EQ(resman.get_mesh(ids[1]).vertex_count, 7u);
    EXPECT_EQ(resman.get_mesh(ids[1]).index_count, 9u);
    // Loading one mesh by name gives the id that loading the whole file gave it, since both derive
    // from path, # and mesh name.
    EXPECT_EQ(gltf_import::load_mesh(path, "b", resman), ids[2]);
    EXPECT_EQ(resman.get_mesh(ids[2]).index_count, 3u);
    std::filesystem::remove(path);
}

} // namespace
