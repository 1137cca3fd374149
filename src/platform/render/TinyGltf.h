#pragma once
/// tinygltf as this game builds it. Chosen because Debian packages it
/// (libtinygltf-dev), it is header-only, and it reads binary .glb files with
/// their embedded PNG images through stb_image, which we already use. Every
/// file goes through the same settings: no file system access (we read the
/// bytes ourselves, and a model never reaches for files beside it), no
/// external images. Include this header, never <tiny_gltf.h> directly, so
/// every translation unit sees the library the same way.

#define TINYGLTF_NO_FS
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <fstream>
#include <sstream>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <tiny_gltf.h>
