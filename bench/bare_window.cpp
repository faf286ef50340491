// The floor the game's start-up is held against: the bare libraries doing the least a game must
// do before its first picture. The process starts, opens SDL2's video, a 540 x 960 window with a
// GL 3.3 core context, clears it, swaps once and quits. Nothing of the game is linked in.
//
// With `--frames N --triangles T` it instead draws N frames of T lit triangles (per-vertex light,
// one draw call) and prints the median time from one swap to the next, the floor of a windowed
// frame with that much geometry, and the CPU time the process spent per frame.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform float turn;
out vec3 shade;
void main() {
  float c = cos(turn), s = sin(turn);
  vec3 p = vec3(c * position.x + s * position.z, position.y, -s * position.x + c * position.z);
  vec3 n = vec3(c * normal.x + s * normal.z, normal.y, -s * normal.x + c * normal.z);
  shade = vec3(0.8, 0.6, 0.4) * (0.3 + 0.7 * max(dot(n, normalize(vec3(0.3, 0.8, 0.5))), 0.0));
  gl_Position = vec4(p.xy * vec2(1.6, 0.9), p.z * 0.5, 1.0);
})";
const char* kFragment = R"(#version 330 core
in vec3 shade;
out vec4 color;
void main() { color = vec4(shade, 1.0); })";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

// A grid of small quads spread over the screen, front to back.
std::vector<float> Triangles(int count) {
  std::vector<float> v;
  const int quads = std::max(1, count / 2);
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(quads))));
  const float cell = 2.0f / static_cast<float>(side);
  for (int q = 0; q < quads; ++q) {
    const float x = -1.0f + cell * static_cast<float>(q % side), y = -1.0f + cell * static_cast<float>(q / side);
    const float z = static_cast<float>(q) / static_cast<float>(quads) - 0.5f;
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
      const float px = x + c[0] * cell * 0.9f, py = y + c[1] * cell * 0.9f;
      v.insert(v.end(), {px, py, z, c[0] - 0.5f, c[1] - 0.5f, 1.0f});
    }
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 0, triangles = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--triangles") == 0) triangles = std::atoi(argv[i + 1]);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (window == nullptr) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) return 1;
  SDL_GL_SetSwapInterval(0);
  glViewport(0, 0, 540, 960);
  glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
  if (frames <= 0) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
  } else {
    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    const std::vector<float> data = Triangles(triangles);
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glUseProgram(program);
    glEnable(GL_DEPTH_TEST);
    const GLint turn = glGetUniformLocation(program, "turn");
    std::vector<double> times;
    timespec cpu0{}, cpu1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    auto last = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glUniform1f(turn, 0.01f * static_cast<float>(f));
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(data.size() / 6));
      SDL_GL_SwapWindow(window);
      const auto now = std::chrono::steady_clock::now();
      if (f > 0) times.push_back(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    const double cpu = static_cast<double>(cpu1.tv_sec - cpu0.tv_sec) + 1e-9 * static_cast<double>(cpu1.tv_nsec - cpu0.tv_nsec);
    std::sort(times.begin(), times.end());
    // The median from swap to swap, then the process's CPU time per frame (all its threads).
    std::printf("%.6f %.6f\n", times.empty() ? 0.0 : times[times.size() / 2], cpu / frames);
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
