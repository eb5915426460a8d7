# The cut-scene (sourced by the scripts in the folder above). Frames count
# the game's flips from 1; keys are SDL scancode names, each pressed before
# its frame and held for two frames (or as many as a third field says). A
# step of half a tile takes 8 frames.
#
# Return before frame 7 takes Start. From frame 20 the hero takes two
# half-tile steps left and two down, onto the spot a tile left of the
# start and one below it:
# the screen turns to a dusk tone, three sparks fade in on one spot in the
# middle of the screen (one show over a range of pictures) and spread out,
# quickly and then slowly. Frame 66 shows them on their way, frame 110 at
# rest with a warm flash on them, frame 131 fading out after their delayed
# erase, the tone on its way back.
GAME_ARGS="Test_Of_Main"
FRAMES=141
KEYS="7:Return,20:Left,30:Left,40:Down,50:Down"
CAPTURES="66,110,131"
RECORDED="recorded-values.txt"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
