# What the programs read, written once. The build reads this file itself and
# writes it out as headers for the code: shader_programs.h (the engine's
# shader programs), demo_tracks.h (the demo's tracks) and demo_content.h (its
# assets, meshes and measures), which the demo, the asset generator, the track generator and the
# tools read. Paths are relative to the working directory the program runs
# in: the repository root, or a release's folder.

# The engine's SPIR-V programs, built from their GLSL sources beside them:
# the program's four, and the filter the capture draws large pictures down with.
set(PIXORA_SHADER_FOLDER src/shader)
set(PIXORA_SHADER_PROGRAMS basic.vert basic.frag transforms_update.comp transforms_update_used.comp downsample.comp)
# How a vertex tells the basic shaders what kind of surface it lies on: its u
# coordinate carries the kind's number times this step (the texture repeats,
# so the offset samples the same texels), and every u keeps within half a step
# of its kind's multiple. The kinds, numbered from 0: LIT, lit by the scene's
# lights; UNLIT, shown in its own colour (the sky, lamps, far land); FACING,
# shown in its own colour, like a sign that reads the same in any light, and
# turned about its object's origin to face the eye, shrinking away as that
# origin nears the world's, where the scene takes it in (the greetings);
# BAKED, lit when the asset generator made it, its colour the light it has
# (what stands still: the house, the garden, the machine's body).
set(PIXORA_SURFACE_KIND_STEP 1024)
set(PIXORA_SURFACE_KINDS LIT UNLIT FACING BAKED)
# How much of the sky a LIT vertex's own object hides from it: its v
# coordinate carries that share, in steps of 1/(LEVELS - 1), times this step
# (an integer, so the repeating texture samples the same texels), and every v
# keeps within half a step of its multiple. 0, the most, is open sky.
set(PIXORA_OCCLUSION_STEP 16)
set(PIXORA_OCCLUSION_LEVELS 64)
# The dusk's light, which the basic shaders light moving things by and the
# asset generator bakes into what stands still: the direction towards the
# sun, low in the afterglow behind the house (+y; the sky's glow is
# brightest under it); the light of the sun, of the open sky on a surface
# facing up and of the ground on one facing down, linear, for a white
# surface; and the shoulder of the tone curve, c / (1 + SHOULDER c).
set(PIXORA_SUN_DIRECTION 0.45 0.86 0.26)
set(PIXORA_SUN_LIGHT 2.1 1.2 0.55)
set(PIXORA_SKY_LIGHT 0.62 0.6 0.92)
set(PIXORA_GROUND_LIGHT 0.2 0.16 0.16)
set(PIXORA_TONE_SHOULDER 0.15)
# A FACING surface is whole while its object is this far from the world's
# origin (the second number) and gone at the first, growing smoothly between.
set(PIXORA_FACING_TAKEN_IN 0.3 1.5)

# The sync tracks the scene reads every frame, in the order it asks for them,
# which numbers them for the tracker; each in the file <base>_<track>.track.
set(PIXORA_TRACKS exit phase shake_intensity uliuli cam.y cam.x luukku_rot)
set(PIXORA_TRACK_BASE naytos)
set(PIXORA_ROWS_PER_SECOND 4)
# The music's metre on the row timeline: 120 BPM at 4 rows a second.
set(PIXORA_ROWS_PER_BEAT 2)
set(PIXORA_BEATS_PER_BAR 4)
# The choreography the track files are written from, relative to the root.
set(PIXORA_CHOREOGRAPHY tools/trackgen/choreography.txt)
# Where the tracker editor listens for the demo.
set(PIXORA_TRACKER_HOST localhost)
set(PIXORA_TRACKER_PORT 1338)

# The assets, all written by the asset generator into this folder.
set(PIXORA_ASSETS_FOLDER assets)
set(PIXORA_MUSIC_FILE bass_circus.wav)
# The texture every draw samples, and the picture the scene loads beside it.
set(PIXORA_DEFAULT_TEXTURE default.png)
set(PIXORA_TEXTURE_FILE yllatys.png)
# One mesh a greeting, named by its text; every greeting's letters are this
# tall. Each greeting has at most GREETING_FACES triangles, and is drawn at
# most GREETING_LARGEST large (as LARGEST below).
set(PIXORA_GREETS_FILE greets.glb)
set(PIXORA_GREETING_LETTER_HEIGHT 0.3)
set(PIXORA_GREETING_FACES 800)
set(PIXORA_GREETING_LARGEST 0.7)
# The meshes the scene loads: the code's name, the GLB file, the mesh's name
# in it, the most triangles it may have (a test holds each model to its
# budget), and the largest the stream draws it whole in the picture: its
# largest side as a share of the picture's height, which the choreography
# keeps to (a test holds it). The asset generator keeps no detail in a
# stream model finer than a pixel of a picture PICTURE_LINES high, the
# video's, at that size. A mesh the stream does not carry has 0 there. The
# scene draws all but TERRAIN and MUKI, which it loads and never draws.
set(PIXORA_PICTURE_LINES 1080)
set(PIXORA_MESHES
  TERRAIN forestpaths.glb terrain 18500 0.0
  MUKI lomppa-muki.glb töt 700 0.0
  AMIGA amiga.glb Sphere 250 0.26
  FLOPPY floppy.glb mesh 120 0.13
  PARTYKOODAUS partykoodaus.glb mesh 1200 0.19
  TUOPPI tuoppi.glb mesh 980 0.19
  TWISTER twister.glb mesh 280 0.25
  UFO ufo.glb mesh 1100 0.24
  KYLP kylp.glb mesh 16500 0.0
  LAUTTA lautta.glb mesh 1850 0.24
  PESUKONE_RUNKO pesukone.glb pesukone_runko 3000 0.0
  PESUKONE_LUUKKU pesukone.glb pesukone_luukku 3500 0.0
  ASSEMBLY assembly.glb mesh 1700 0.24)

# The bathroom's back wall, which the house's other rooms line up with: the
# y of its inner face, its thickness, and the height of its top (and every
# wall's). The low sun behind the house casts the wall's shadow over the
# floors and the garden in front of it, where the moving things fly.
set(PIXORA_BACK_WALL_Y 2.0)
set(PIXORA_WALL_THICKNESS 0.1)
set(PIXORA_WALL_TOP 2.5)

# The washing machine's door turns about z at this point of the body; its
# ring is centred this far along the door's own x axis.
set(PIXORA_DOOR_HINGE -0.754321 -1.00062 0.079927)
set(PIXORA_DOOR_REACH 0.654321)
