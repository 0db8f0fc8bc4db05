# Writes the sample videos of the stand-in service into OUT with FFMPEG. Run by the build, once.
file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/subtitles.srt
"1
00:00:00,200 --> 00:00:01,800
سلام، به اورلاوو خوش آمدید.

2
00:00:02,000 --> 00:00:03,800
این یک زیرنویس آزمایشی است.
")

function(make_video name size seconds bitrate)
  execute_process(
    COMMAND ${FFMPEG} -nostdin -y -loglevel error
            -f lavfi -i testsrc2=size=${size}:rate=24:duration=${seconds}
            -f lavfi -i sine=frequency=440:sample_rate=44100:duration=${seconds}
            ${ARGN}
            -c:v libx264 -preset veryfast -b:v ${bitrate} -pix_fmt yuv420p -g 24
            -c:a aac -b:a 64k -shortest ${OUT}/${name}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ffmpeg failed to make ${name}")
  endif()
endfunction()

make_video(small.mp4 320x180 3 300k -movflags +faststart)
make_video(medium.mp4 640x360 4 1M -movflags +faststart)
make_video(large.mp4 1280x720 6 4M -movflags +faststart)
# Matroska with a soft Persian subtitle track, flagged default.
make_video(subtitled.mkv 640x360 4 1M
           -i ${OUT}/subtitles.srt -map 0:v -map 1:a -map 2:s -c:s srt
           -metadata:s:s:0 language=per -disposition:s:0 default)
