package com.embervale.jvmtest;

import com.embervale.tools.LoginServer;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

/**
 * Runs one scenario of {@link Scenarios} in a child JVM under -Xcheck:jni with the game's
 * library loaded, and judges the child by its exit and its output. Any "WARNING" from the JNI
 * checks fails the test. The child runs with the VM's signal chaining preloaded, as a device's
 * VM has it, so the game's crash handlers chain behind the VM's own.
 */
public final class JvmTestRunner {
    private static final long CHILD_TIMEOUT_SECONDS = 90;

    private final String scenario;
    private final Path work;

    private JvmTestRunner(String scenario) throws IOException {
        this.scenario = scenario;
        Path base = Paths.get(System.getProperty("embervale.work"));
        Files.createDirectories(base);
        this.work = Files.createTempDirectory(base, scenario + "-");
    }

    public static void main(String[] args) throws Exception {
        JvmTestRunner runner = new JvmTestRunner(args[0]);
        runner.run();
        System.out.println("PASS " + args[0]);
    }

    /** What one child JVM did. */
    static final class Outcome {
        final int exitCode;
        final String output;

        Outcome(int exitCode, String output) {
            this.exitCode = exitCode;
            this.output = output;
        }

        int count(String text) {
            int found = 0;
            for (int at = output.indexOf(text); at >= 0; at = output.indexOf(text, at + 1)) {
                found++;
            }
            return found;
        }
    }

    private void run() throws Exception {
        // The game's content, read only; the writable directory starts with a game information
        // file of its own so every run begins as an installation without a client id.
        Path resources = Paths.get(System.getProperty("embervale.resources"));
        Path data = work.resolve("data");
        Files.createDirectories(data.resolve("infor"));
        Files.write(data.resolve("infor/infor.txt"),
                "{ \"isFirstRunApp\": false, \"clientId\": 0 }\n".getBytes(StandardCharsets.UTF_8));
        switch (scenario) {
            case "login": loginRoundTrip(resources, data); break;
            case "crash": crash(resources, data); break;
            case "ads_missing": {
                Outcome out = expectClean(child(resources, data, classpathWithoutAdClasses(),
                        List.of()));
                for (String method : Arrays.asList("createBannerAd", "destoryBannerAd",
                             "createInterstitialAd", "preLoadInterstitialAd",
                             "isInterstitialAdReady", "createSplashAd")) {
                    expect(out.count("----> " + method + " failed !") == 1,
                            "one failure line for " + method);
                }
                break;
            }
            default: {
                Outcome out = expectClean(child(resources, data, classpath(), List.of()));
                checkOutput(out);
            }
        }
    }

    private void checkOutput(Outcome out) {
        switch (scenario) {
            case "launch":
                expect(out.count("JNICrash --->  InitCrashReport") == 1, "crash report initialised");
                expect(out.count("DataPool::login ---> id = 0") == 1, "logged in with id 0");
                break;
            case "second_init":
                expect(out.count("launching") == 1, "launched exactly once");
                expect(out.count("DataPool::login ---> id") == 1, "logged in exactly once");
                break;
            case "bad_packets":
                expect(out.count("DataPool::dealWithPackage,this head cmd have no deal cmd = 2") == 1,
                        "the unknown command is logged");
                break;
            case "ads":
                expect(out.count("com_ovra_ad_AdManager ----> g_adManagerEnv  can not use !") == 1,
                        "the unavailable line before the manager is ready");
                expect(out.count("Java_com_ovra_ad_AdManager_adManagerReady called !") == 1,
                        "the ready line");
                for (String method : Arrays.asList("createBannerAd", "destoryBannerAd",
                             "createInterstitialAd", "preLoadInterstitialAd", "createSplashAd")) {
                    expect(out.count("AdManager." + method) == 1, method + " reaches Java");
                }
                break;
            case "ward_touches":
                expect(out.count("GameDirector::backPressed --> closed the close-up") == 1,
                        "the first back key closed the close-up");
                expect(out.count("GameDirector::backPressed --> nothing to close") == 1,
                        "the second found nothing to close");
                expect(out.count("out of order dropped") == 0, "every touch was in order");
                expect(out.count("touch of finger 0 with no game running dropped") == 1,
                        "the touch while paused is dropped");
                break;
            case "java_exception":
                expect(out.count("Java exception in openUrl: java.lang.IllegalStateException: "
                               + "browser broke") == 1,
                        "the Java exception is cleared and logged");
                break;
            default:
                break;
        }
    }

    private void loginRoundTrip(Path resources, Path data) throws Exception {
        try (LoginServer server = new LoginServer(0, 10001)) {
            List<String> setting = List.of("-Dembervale.server=127.0.0.1:" + server.port());
            Outcome first = expectClean(child(resources, data, classpath(), setting));
            expect(clientId(first) == 10001, "the first start keeps the id the server assigned");
            expect(server.requestedIds().equals(List.of(0)), "the first start asked with id 0");
            String infor = new String(Files.readAllBytes(data.resolve("infor/infor.txt")),
                    StandardCharsets.UTF_8);
            expect(Pattern.compile("\"clientId\"\\s*:\\s*10001").matcher(infor).find(),
                    "the assigned id is in the game information file: " + infor);

            Outcome second = expectClean(child(resources, data, classpath(), setting));
            expect(server.requestedIds().equals(List.of(0, 10001)),
                    "the restart logs in with the stored id: " + server.requestedIds());
            expect(clientId(second) == 10001, "the restart keeps the same id");
        }
    }

    private void crash(Path resources, Path data) throws Exception {
        // The VM ends a crashed process with abort() after its report; no core file is written
        // (the child's core size limit is 0).
        List<String> options = List.of("-XX:ErrorFile=" + work.resolve("hs_err_%p.log"));
        Outcome out = child(resources, data, classpath(), options);
        expect(!out.output.contains("WARNING"), "no JNI warning");
        expect(out.count("ABOUT TO CRASH") == 1, "the child reached the crash");
        expect(out.count("JNICrashHandler.onNativeCrashed") == 1,
                "onNativeCrashed called once, got " + out.count("JNICrashHandler.onNativeCrashed"));
        expect(out.count("SCENARIO DONE") == 0, "the child did not carry on");
        // 128 + signal: the process ended by the fault's signal (or by the abort that ends a VM
        // after its fatal-error report).
        expect(out.exitCode == 128 + 11 || out.exitCode == 128 + 6,
                "the child ended by a signal, exit code " + out.exitCode);
    }

    private static int clientId(Outcome out) {
        Matcher m = Pattern.compile("CLIENT_ID=(-?\\d+)").matcher(out.output);
        expect(m.find(), "the child reported its client id");
        return Integer.parseInt(m.group(1));
    }

    private Outcome expectClean(Outcome out) {
        expect(!out.output.contains("WARNING"), "no JNI warning");
        expect(out.exitCode == 0 && out.output.contains("SCENARIO DONE"),
                "the scenario passed (exit " + out.exitCode + ")");
        return out;
    }

    private static String classpath() {
        return System.getProperty("embervale.classes");
    }

    /** A copy of the classes without the ad manager, as on a build without the ad side. */
    private String classpathWithoutAdClasses() throws IOException {
        Path from = Paths.get(classpath());
        Path to = work.resolve("classes-without-ads");
        try (Stream<Path> files = Files.walk(from)) {
            for (Path file : (Iterable<Path>) files::iterator) {
                Path relative = from.relativize(file);
                if (relative.startsWith(Paths.get("com", "ovra"))) {
                    continue;
                }
                Path target = to.resolve(relative.toString());
                if (Files.isDirectory(file)) {
                    Files.createDirectories(target);
                } else {
                    Files.copy(file, target);
                }
            }
        }
        return to.toString();
    }

    private Outcome child(Path resources, Path data, String classes, List<String> extra)
            throws Exception {
        List<String> command = new ArrayList<>();
        command.add(System.getProperty("embervale.java"));
        command.add("-Xcheck:jni");
        command.add("-Djava.library.path=" + System.getProperty("embervale.libdir"));
        command.add("-Dembervale.resources=" + resources);
        command.add("-Dembervale.data=" + data);
        command.addAll(extra);
        command.add("-cp");
        command.add(classes);
        command.add("com.embervale.jvmtest.Scenarios");
        command.add(scenario);
        List<String> shell = new ArrayList<>(List.of("/bin/sh", "-c", "ulimit -c 0; exec \"$@\"",
                "jvm-child"));
        shell.addAll(command);
        ProcessBuilder builder = new ProcessBuilder(shell).redirectErrorStream(true);
        builder.environment().put("LD_PRELOAD", System.getProperty("embervale.jsig"));
        // The game's sound goes to OpenAL Soft's silent output, not to this machine's speakers.
        builder.environment().put("ALSOFT_DRIVERS", "null");
        Process process = builder.start();
        String output = readAll(process.getInputStream());
        if (!process.waitFor(CHILD_TIMEOUT_SECONDS, TimeUnit.SECONDS)) {
            process.destroyForcibly();
            expect(false, "the child JVM did not finish");
        }
        System.out.println("----- child output (" + scenario + ") -----");
        System.out.println(output);
        System.out.println("----- exit " + process.exitValue() + " -----");
        return new Outcome(process.exitValue(), output);
    }

    private static String readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        in.transferTo(out);
        return out.toString(StandardCharsets.UTF_8);
    }

    private static void expect(boolean condition, String what) {
        if (!condition) {
            System.out.println("FAIL: " + what);
            System.exit(1);
        }
    }
}
