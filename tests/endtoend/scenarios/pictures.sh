# The pictures: what this end-to-end run plays on the sample game (sourced
# by the scripts in the folder above). Frames count the game's flips from
# 1; keys are SDL scancode names, each pressed before its frame and held for
# two frames.
#
# Frame 5 shows the title picture under the title's choice and a banner
# picture over the choice window. Return before frame 7 takes Start: the
# title picture and the banner fade out over 20 frames, a lantern picture
# fades in at the top left and drifts to the bottom right over 180 frames,
# turning once, growing and fading, and a warm glow fades in on the ground
# under the hero, under the hero's sprite (frame 40 shows them early in the
# move, frame 150 late in it, the lantern turned and paler). The game
# records the scroll position and the hero's place of every frame.
GAME_ARGS="Test_Of_Main"
FRAMES=160
KEYS="7:Return"
CAPTURES="5,40,150"
RECORDED="recorded-values.txt"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
