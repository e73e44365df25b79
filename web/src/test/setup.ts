import '@testing-library/jest-dom/vitest';
import fc from 'fast-check';

// The property tests explore new inputs on every local run; a CI run replays one fixed seed, so
// that what lands is judged on the same cases each time. A seed that finds a fault is kept as a
// case beside its property.
if (process.env.CI) fc.configureGlobal({ seed: 20261217 });
