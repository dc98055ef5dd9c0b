import { LegalPage, type LegalSection } from './LegalPage';

const sections: LegalSection[] = [
  {
    heading: '1. Acceptance of Terms',
    paragraphs: [
      'By creating an account or playing Kelvaro MMO you agree to these Terms of Service. If you do not agree, do not use the game.',
    ],
  },
  {
    heading: '2. Your Account',
    paragraphs: [
      'You need an account to play. Keep your password to yourself; you are responsible for everything done with your account. Tell us at once if you think someone else is using it.',
      'You must be old enough to agree to these terms where you live, or have a parent or guardian agree for you.',
    ],
  },
  {
    heading: '3. Game Content and Virtual Items',
    paragraphs: [
      'Kingdoms, resources, items, heroes and other in-game content are part of the game service. They have no value outside the game, cannot be exchanged for real money, and remain ours even when you have earned or bought them.',
    ],
  },
  {
    heading: '4. Purchases',
    paragraphs: [
      'Some features, such as the premium battle pass, can be bought. Prices are shown before you buy. Purchases are final except where the law gives you a right to a refund.',
    ],
  },
  {
    heading: '5. Fair Play',
    paragraphs: [
      'Do not cheat, use bots or exploits, attack our servers, share accounts, or sell accounts or game items for real money. Play fairly so that everyone can enjoy the realm.',
    ],
  },
  {
    heading: '6. Player Conduct and Chat',
    paragraphs: [
      'Treat other players with respect. Harassment, hate speech, threats, spam and sharing other people’s personal information are not allowed in chat, names or alliance texts. We may remove content and mute or ban players who break these rules.',
    ],
  },
  {
    heading: '7. Changes to the Game',
    paragraphs: [
      'The game changes over time. We may add, change or remove features, rebalance the game, reset seasons and update the client. The client may download and install updates.',
    ],
  },
  {
    heading: '8. Suspension and Termination',
    paragraphs: [
      'We may suspend or close accounts that break these terms. You may stop playing and ask us to delete your account at any time.',
    ],
  },
  {
    heading: '9. Disclaimer and Limitation of Liability',
    paragraphs: [
      'The game is provided as it is. We work to keep it running but cannot promise it will always be available or free of errors. As far as the law allows, we are not liable for lost game progress or indirect losses.',
    ],
  },
  {
    heading: '10. Contact',
    paragraphs: [
      'Questions about these terms? Reach the Kelvaro team through the in-game support channel or ask in Global chat, and we will point you to the right person.',
    ],
  },
];

export function TermsPage() {
  return <LegalPage title="Terms of Service" sections={sections} />;
}
