# The walled garden in the meadow's south-west corner (sourced by the
# scripts in the folder above). Frames count the game's flips from 1; keys
# are SDL scancode names, each pressed before its frame and held for two
# frames (or as many as a third field says). A step of half a tile takes 8
# frames.
#
# Return before frame 7 takes Start. The hero walks down the path from
# frame 12 for ten tiles and left from frame 176 for nine, to stand before
# the gatekeeper, who waits in front of the garden's walled-up gate (frame
# 326 shows the wall whole). Return asks the gatekeeper: the gate's wall
# tile turns to path at once (frame 340 shows the open gate, the gatekeeper
# still before it), and after a short pause the gatekeeper steps a tile up
# out of the way and turns down (frame 395).
GAME_ARGS="Test_Of_Main"
FRAMES=400
KEYS="7:Return,12:Down:160,176:Left:144,330:Return"
CAPTURES="326,340,395"
RECORDED="recorded-values.txt"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
