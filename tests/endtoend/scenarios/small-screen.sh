# The sample game on a 320 x 240 screen, shown magnified twice in its 640 x
# 480 window (sourced by the scripts beside it): the files of
# variants/small-screen are laid over the game. The walk of the effects
# scenario: Return before frame 7 takes Start. The hero walks down the path
# from frame 10 (eighteen half tiles) with the view following once it
# passes the middle of the small screen, and right along the path from
# frame 156, the view following again: frame 200 and frame 300 show the hero
# in the middle of the screen, its companions behind it. The trapdoor dims
# the screen under the mist, as large as the small screen (frame 370), and
# sends the hero down into the cellar, where the sky of the same size shows
# through the grate (frame 420). The hero walks left from frame 430 and up
# from frame 496 onto the light under the grate and is sent back to the
# meadow (frame 580). From Start on a small lantern picture stands in each
# corner of the small screen, so every capture shows pictures out to the
# right and bottom edges of the magnified screen. The game records the
# scroll position and the hero's place of every frame.
GAME_ARGS="Test_Of_Main"
VARIANT="small-screen"
FRAMES=582
KEYS="7:Return,10:Down:144,156:Right:160,430:Left:64,496:Up:16"
CAPTURES="200,300,370,420,580"
RECORDED="recorded-values.txt"
# The view follows the hero both ways.
SCROLLS_ALONG="scroll_x scroll_y"
# Seconds the whole run may take before it counts as hung.
TIME_LIMIT=${ENDTOEND_TIME_LIMIT:-240}
