// Which build is running. The web build compiles these values in and writes the same ones,
// with the platform, to build.json beside index.html.

export interface BuildInfoRecord {
  /** The product version, "1.0.11". */
  version: string;
  /** 40 lower-case hexadecimal digits of the source revision, with "-local" for an uncommitted tree. */
  revision: string;
  /** The build time, ISO 8601 in UTC with milliseconds. */
  builtAt: string;
}

declare const __QUILLMARK_BUILD_INFO__: BuildInfoRecord;

export const BuildInfo: Readonly<BuildInfoRecord> = Object.freeze({ ...__QUILLMARK_BUILD_INFO__ });
