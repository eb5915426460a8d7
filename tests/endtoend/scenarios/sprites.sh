# Sprites and upper tiles: what this end-to-end run plays on the sample
# game (sourced by the scripts in the folder above). Frames count the
# game's flips from 1; keys are SDL scancode names, each pressed before its
# frame and held for two frames (or as many as a third field says).
#
# Return before frame 7 takes the title's Start. The hero walks left from
# frame 12, six half tiles, under the crown of the nearest tall tree west
# of the start (frame 62 shows the crown over the hero's head),
# back right to the start from frame 64, and up from frame 112 into the
# bushes north of the villagers, where the lower half tile of the hero
# shows through at a third of its opacity (frame 245).
GAME_ARGS="Test_Of_Main"
FRAMES=250
KEYS="7:Return,12:Left:46,64:Right:46,112:Up:126"
CAPTURES="62,245"
RECORDED="recorded-values.txt"
# The walk up scrolls the view.
SCROLLS_ALONG="scroll_y"
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-120}
