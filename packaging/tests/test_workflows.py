"""The forge's workflows, as far as they can be checked without the forge: every file passes the
workflow schema (action-validator, from npm at the version its lock file pins), every script a
step runs is a file of the tree that may be run, every preset it names is one of
CMakePresets.json, and the steps are the commands the tree documents: the README's test command
as .ci/run runs it, and the release's workflow with its tests.

    test_workflows.py --source-dir SRC --validator NODE_MODULES --node NODE
"""

import json
import os
import re
import shlex
import subprocess
import tempfile
import unittest

import yaml

import harness

OPTIONS = harness.OPTIONS


def workflows():
    folder = os.path.join(OPTIONS.source_dir, ".github", "workflows")
    return sorted(os.path.join(folder, name) for name in os.listdir(folder)
                  if name.endswith((".yml", ".yaml")))


def validate(path):
    cli = os.path.join(OPTIONS.validator, "node_modules", "@action-validator", "cli", "cli.mjs")
    return subprocess.run([OPTIONS.node, cli, path], capture_output=True, text=True, timeout=60)


def load(path):
    with open(path, encoding="utf-8") as file:
        # YAML 1.1 reads the key "on" as true.
        return {("on" if key is True else key): value for key, value in yaml.safe_load(file).items()}


def commands(workflow):
    """Each shell command of each step's run:, split into words, with the job's name."""
    found = []
    for job_name, job in workflow["jobs"].items():
        for step in job.get("steps", []):
            for line in re.split(r"\s*(?:&&|\|\||;|\n)\s*", step.get("run", "")):
                if line.strip():
                    found.append((job_name, shlex.split(line)))
    return found


# What each command's --preset names, by the command's words before it.
PRESET_KINDS = [(["cmake", "--workflow"], "workflowPresets"), (["cmake", "--build"], "buildPresets"),
                (["ctest"], "testPresets"), (["cmake"], "configurePresets")]


class Workflows(unittest.TestCase):

    def test_every_workflow_file_passes_the_workflow_schema(self):
        self.assertEqual([os.path.basename(p) for p in workflows()], ["ci.yml", "release.yml"])
        for path in workflows():
            with self.subTest(path=os.path.basename(path)):
                result = validate(path)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_validator_refuses_a_step_that_is_no_step(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "broken.yml")
            with open(path, "w", encoding="utf-8") as file:
                file.write("name: x\non: push\njobs:\n  a:\n    runs-on: ubuntu-latest\n"
                           "    steps:\n      - rum: echo\n")
            result = validate(path)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Additional property 'rum' is not allowed", result.stdout + result.stderr)

    def test_every_script_and_preset_a_step_calls_is_in_the_tree(self):
        with open(os.path.join(OPTIONS.source_dir, "CMakePresets.json"), encoding="utf-8") as file:
            presets = json.load(file)
        for path in workflows():
            for job, words in commands(load(path)):
                with self.subTest(workflow=os.path.basename(path), job=job, command=words):
                    program = words[0]
                    if "/" in program:
                        script = os.path.join(OPTIONS.source_dir, program)
                        self.assertTrue(os.path.isfile(script), program)
                        self.assertTrue(os.access(script, os.X_OK), program + " may not be run")
                    if "--preset" in words:
                        name = words[words.index("--preset") + 1]
                        kind = next(kind for prefix, kind in PRESET_KINDS
                                    if words[:len(prefix)] == prefix)
                        self.assertIn(name, [p["name"] for p in presets[kind]], kind)

    def test_ci_runs_the_readme_test_command_and_a_tag_the_release_and_its_tests(self):
        ci = load(os.path.join(OPTIONS.source_dir, ".github", "workflows", "ci.yml"))
        self.assertEqual(set(ci["on"]), {"push", "pull_request"})
        self.assertIn(("test", [".ci/run"]), commands(ci))
        self.assertEqual(ci["jobs"]["test"]["container"]["image"], "debian:12")
        with open(os.path.join(OPTIONS.source_dir, ".ci", "run"), encoding="utf-8") as file:
            self.assertRegex(file.read(), r"(?m)^exec scripts/test\.sh$")
        with open(os.path.join(OPTIONS.source_dir, "README.md"), encoding="utf-8") as file:
            self.assertIn("./scripts/test.sh", file.read())

        release = load(os.path.join(OPTIONS.source_dir, ".github", "workflows", "release.yml"))
        self.assertEqual(release["on"], {"push": {"tags": ["v*"]}})
        self.assertEqual(release["jobs"]["build"]["container"]["image"], "debian:12")
        build = [words for job, words in commands(release) if job == "build"]
        for step in (["cmake", "--workflow", "--preset", "dist"], ["ctest", "--preset", "dist"],
                     [".ci/publish", "$GITHUB_REF_NAME"]):
            self.assertIn(step, build)
        self.assertLess(build.index(["ctest", "--preset", "dist"]),
                        build.index([".ci/publish", "$GITHUB_REF_NAME"]))
        uses = {step.get("uses", "").split("@")[0] for job in release["jobs"].values()
                for step in job.get("steps", [])}
        self.assertTrue({"actions/upload-pages-artifact", "actions/deploy-pages"} <= uses, uses)


if __name__ == "__main__":
    harness.main("source-dir", "validator", "node", program=False)
