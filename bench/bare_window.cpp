// The least a program can do to show a 640 x 400 text-sized picture in a
// FreeGLUT window: one texture, drawn when the window asks for it and when
// a key changes it, and nothing in between. The whole-program measures run
// it beside the game as their baseline.
#include <GL/freeglut.h>

#include <cstdint>
#include <vector>

static std::vector<uint32_t> texels(640 * 400);
static GLuint texture = 0;
static int keys_seen = 0;

// A grey block in one 8 x 16 cell of the top rows, as a typed character
// would change it; every key turns a different cell on or off.
static void toggle_cell(int cell)
{
    const int column = cell % 80, row = (cell / 80) % 25;
    for (int y = 2; y < 13; ++y)
        for (int x = 1; x < 7; ++x) {
            uint32_t& texel = texels[(row * 16 + y) * 640 + column * 8 + x];
            texel = texel == 0xFFAAAAAA ? 0xFF000000 : 0xFFAAAAAA;
        }
}

static void draw()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1), glVertex2f(-1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, 1);
    glTexCoord2f(0, 0), glVertex2f(-1, 1);
    glEnd();
    glutSwapBuffers();
}

static void key(unsigned char, int, int)
{
    toggle_cell(80 + keys_seen++);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 640, 400, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glutPostRedisplay();
}

static void special_key(int, int, int)
{
    key(0, 0, 0);
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA);
    glutInitWindowSize(640, 400);
    glutCreateWindow("Untitled");
    for (auto& texel : texels)
        texel = 0xFF000000;
    // Something to see at once, as the game's title shows its first row.
    for (int cell = 0; cell < 3; ++cell)
        toggle_cell(cell);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 640, 400, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glMatrixMode(GL_TEXTURE);
    glScalef(640.0f / 1024, 400.0f / 512, 1);
    glutDisplayFunc(draw);
    glutKeyboardFunc(key);
    glutSpecialFunc(special_key);
    glutMainLoop();
    return 0;
}
